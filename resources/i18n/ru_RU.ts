<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation>Ожидание связи</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>可连接</source>
        <translation>Доступно</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>Ошибка подключения</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>电池</source>
        <translation>Заряд</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Сигнал</translation>
    </message>
    <message>
        <source>磁场</source>
        <translation>Магн. поле</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Статус</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Выключить</translation>
    </message>
    <message>
        <source>动捕模式</source>
        <translation>Режим захвата</translation>
    </message>
    <message>
        <source>日志窗口</source>
        <translation>Журнал</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Доп. настройки</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>Загр. конфиг</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>Экспорт конфига</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Сброс настроек</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation>Общая калибровка</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation>Расш. калибровка</translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation>Режим 6 осей</translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation>Антимагн. режим</translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation>Плавность</translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation>Симметр. калибр.</translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation>IK пола</translation>
    </message>
    <message>
        <source>脚底</source>
        <translation>Стопы</translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation>Плечи</translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation>Узлы 6 осей</translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation>Сброс курса</translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation>Без ожидания</translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation>Положение и угол шлема</translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation>Без скольжения ног</translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation>IK коллизий</translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation>Автосброс</translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation>Порог сброса</translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation>Порог обнаруж. сброса</translation>
    </message>
    <message>
        <source>40 </source>
        <translation>40 </translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Грудь|Талия за шлемом</translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation>Узлы `SteamVR`</translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation>Скрыть выкл.</translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation>Объед. узлы ног</translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation>Диагностика позиции</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation>Дистанция копии скелета</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation>Высота вирт. пола</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>AI引擎</source>
        <translation>ИИ-движок</translation>
    </message>
    <message>
        <source>「原地行走 &amp; 替换位置」功能</source>
        <translation>「Шаг на месте &amp; смена поз.」</translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation>Шаг на месте</translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation>Вирт. дорожка</translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation>Пост. скорость</translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation>Движение стиком</translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation>Множ. ходьбы</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation>Замена контр.</translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation>Левый</translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation>Правый</translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation>Курс рук</translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation>Замена поз. контр.</translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation>2× тап: талия</translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation>2× тап: грудь</translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation>Буфер кадров</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Зеркало Л-П</translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation>Сброс нуля</translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation>Период сброса</translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation>Блокировка сдвига</translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation>Блок. высоты</translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation>Смещение (м)</translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation>Курс (°)</translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation>Заморозка</translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation>Выход VMC</translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation>Порт VMC</translation>
    </message>
    <message>
        <source>VMC 缩放</source>
        <translation>Масштаб VMC</translation>
    </message>
    <message>
        <source>1.000</source>
        <translation>1.000</translation>
    </message>
    <message>
        <source>VR 输出</source>
        <translation>Выход VR</translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>根动画</source>
        <translation>Корн. аним.</translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation>С T-позой</translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation>Загрузка офлайн</translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation>Всего кадров</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation>К кадру</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>Повтор</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation>Компенсация бедра</translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation>Компенсация голени</translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation>Плечи &amp; IK</translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation>Ручная настройка скелета</translation>
    </message>
    <message>
        <source>骨架导入</source>
        <translation>Импорт скелета</translation>
    </message>
    <message>
        <source>应用导入骨架</source>
        <translation>Применить импорт. скелет</translation>
    </message>
    <message>
        <source>显示骨架提示窗</source>
        <translation>Показ. подсказку скелета</translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation>Оборудование</translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation>Обновление прошивки трекера</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>Текущая</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation>Доступная</translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation>Прогресс</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>接收器固件更新</source>
        <translation>Прошивка приёмника</translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation>Калибровка трекера</translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation>Калибр. гироскопа</translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation>Калибр. магнитометра</translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation>Упрощ. калибр. магн.</translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation>Канал связи</translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation>Сбросить канал</translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation>Канал связи 1</translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation>RGB трекера</translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation>Может сократить время работы</translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation>Обновить RGB</translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation>Защита от магн.</translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation>Уменьшит дальность связи</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>Мощность</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Системные настройки</translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation>Диагностическая запись</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Начать запись</translation>
    </message>
    <message>
        <source>系统语言</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Выбрать язык</translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation>Цвет темы</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>Выбрать тему</translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation>Калибровка курса VR</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Калибровка движений</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Расш. калибровка движений</translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation>VR: шаг на месте</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>Трансляция</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>3D渲染</source>
        <translation>3D-рендеринг</translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation>Системный заголовок</translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation>Переустановить драйвер SteamVR</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>Установить</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Обновление ПО</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>Новая версия</translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation>Парам. захвата</translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation>Скелет</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Конфигурация</translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation>Нажмите для назначения</translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation>Нажмите клавишу</translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation>Перетащите файл сюда</translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation>Выбрать файл</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>Имя узла</translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation>Заряд батареи</translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation>Качество связи</translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation>Приём сигнала</translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation>Пассивный сигнал</translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation>Отн. магн. поле</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>Ускорение</translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation>Гироскоп</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Остановить запись</translation>
    </message>
    <message>
        <source>重新录制</source>
        <translation>Перезаписать</translation>
    </message>
    <message>
        <source>结束记录</source>
        <translation>Завершить запись</translation>
    </message>
    <message>
        <source>打开设置文件</source>
        <translation>Открыть файл настроек</translation>
    </message>
    <message>
        <source>打开录制文件</source>
        <translation>Открыть запись</translation>
    </message>
    <message>
        <source>保存录制文件</source>
        <translation>Сохранить запись</translation>
    </message>
    <message>
        <source>点击展开查看</source>
        <translation>Нажмите, чтобы раскрыть</translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Авторасчёт при калибровке</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Компенсация поворота</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Компенсация бок. наклона</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Компенсация высоты</translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation>Угол голени по умолч.</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Линейный интервал</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Применить компенсацию</translation>
    </message>
</context>
<context>
    <name>capP_o</name>
    <message>
        <source>合掌约束</source>
        <translation>Огр. ладоней</translation>
    </message>
    <message>
        <source>合掌约束幅度</source>
        <translation>Сила ограничения ладоней</translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation>Огр. A-позы</translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation>Сила огр. A-позы</translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation>Коррекция груди VR</translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation>Огранич. наклона головы</translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation>Огранич. наклона груди-талии</translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation>Гибкость талии</translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation>IK по горизонтали</translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation>Угол сгиба ног</translation>
    </message>
    <message>
        <source>纵向 IK</source>
        <translation>IK по вертикали</translation>
    </message>
    <message>
        <source>IK 权重</source>
        <translation>Вес IK</translation>
    </message>
    <message>
        <source>前后联动</source>
        <translation>Связь вперёд-назад</translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation>Чувствит. плеч вперёд-назад</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Линейный интервал</translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation>Связь вверх-вниз</translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation>Чувствит. плеч вверх-вниз</translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation>Огранич. лодыжки</translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation>Связь плеч</translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Авторасчёт при калибровке</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Компенсация поворота</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Компенсация бок. наклона</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Компенсация высоты</translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation>Угол бедра по умолч.</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Линейный интервал</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Применить компенсацию</translation>
    </message>
</context>
<context>
    <name>code</name>
    <message>
        <source>Tarvix惯性动捕</source>
        <translation>Tarvix — инерциальный захват движений</translation>
    </message>
    <message>
        <source>正在完成固件更新，完成后程序将自动关闭</source>
        <translation>Завершается обновление прошивки; программа закроется, когда оно закончится</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>Файл %1</translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>腰部</source>
        <translation>Талия</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Левое бедро</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Правое бедро</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Левая голень</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Правая голень</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>Левая стопа</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>Правая стопа</translation>
    </message>
    <message>
        <source>胸部</source>
        <translation>Грудь</translation>
    </message>
    <message>
        <source>头部</source>
        <translation>Голова</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Верх левой руки</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Верх правой руки</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Лев. предпл.</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Прав. предпл.</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>Левая кисть</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>Правая кисть</translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation>Язык изменён, часть интерфейса обновится после перезапуска!</translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation>Калибровка: не двигайте трекеры ~8 с. Движение приведёт к сбою!</translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation>Сбор данных, около 6 секунд!</translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation>Калибровка не удалась, ошибка связи!</translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation>Некоторые узлы обнаружили движение или вибрацию, калибровка не удалась!</translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation>Калибровка гироскопа завершена!</translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation>Старый драйвер удалён!</translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation>Не удалось установить драйвер, проверьте:
1. Закрыт ли SteamVR
2. Не заполнен ли диск
После проверки драйвер можно принудительно переустановить в настройках!</translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation>Драйвер установлен
Перезапустите SteamVR, чтобы изменения вступили в силу!</translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation>Ошибка проверки установки драйвера SteamVR!</translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation>У SteamVR нет папки драйверов; драйвер не установлен</translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation>Установка не обнаружена, установка драйвера пропущена, можно установить вручную</translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation>Драйвер не обнаружен, первая установка драйвера</translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation>Принудительная установка драйвера</translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation>Драйвер обнаружен</translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation>Обнаружена новая версия драйвера, он будет обновлён</translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation>Обнаружен повтор горячей клавиши!</translation>
    </message>
    <message>
        <source>快捷键注册失败：</source>
        <translation>Не удалось зарегистрировать горячую клавишу: </translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!</source>
        <translation>Смена канала рискованна; прочтите справку, нажмите несколько раз для разблокировки!</translation>
    </message>
    <message>
        <source>剩余次数:</source>
        <translation>Осталось попыток:</translation>
    </message>
    <message>
        <source>当前通信频道是默认频道，无需修改!</source>
        <translation>Текущий канал связи — канал по умолчанию, менять не нужно!</translation>
    </message>
    <message>
        <source>当前通信频道已是频道1，无需修改!</source>
        <translation>Текущий канал связи уже канал 1, менять не нужно!</translation>
    </message>
    <message>
        <source>频道检测失败，请重试!</source>
        <translation>Не удалось определить канал, повторите попытку!</translation>
    </message>
    <message>
        <source>修改通信频道成功!</source>
        <translation>Канал связи изменён!</translation>
    </message>
    <message>
        <source>检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!</source>
        <translation>Подключена только часть узлов. Канал неподключённых узлов не изменён; они не подключатся, пока канал не будет сброшен!</translation>
    </message>
    <message>
        <source>修改通信频道失败，建议查看右侧帮助链接，重置频道！</source>
        <translation>Не удалось изменить канал связи. Откройте ссылку справки справа и сбросьте канал!</translation>
    </message>
    <message>
        <source>3D 渲染已开启，重启生效</source>
        <translation>3D-рендеринг включён, вступит в силу после перезапуска</translation>
    </message>
    <message>
        <source>3D 渲染已关闭，重启生效</source>
        <translation>3D-рендеринг выключен, вступит в силу после перезапуска</translation>
    </message>
    <message>
        <source>系统标题栏启动，重启生效</source>
        <translation>Системный заголовок включён, вступит в силу после перезапуска</translation>
    </message>
    <message>
        <source>系统标题栏关闭，重启生效</source>
        <translation>Системный заголовок выключен, вступит в силу после перезапуска</translation>
    </message>
    <message>
        <source>固件文件解析异常</source>
        <translation>Ошибка разбора файла прошивки</translation>
    </message>
    <message>
        <source>异常错误</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>以下节点更新失败，请重新更新</source>
        <translation>Не удалось обновить следующие узлы, обновите снова</translation>
    </message>
    <message>
        <source>接收器更新失败，请重新更新</source>
        <translation>Не удалось обновить приёмник, повторите</translation>
    </message>
    <message>
        <source>已取消更新！</source>
        <translation>Обновление отменено!</translation>
    </message>
    <message>
        <source>固件更新成功，新固件版本是</source>
        <translation>Прошивка обновлена, новая версия</translation>
    </message>
    <message>
        <source>以下节点已更新完成，跟踪器将在10秒后自动重启。</source>
        <translation>Следующие узлы обновлены, трекеры перезапустятся через 10 секунд</translation>
    </message>
    <message>
        <source>重新插拔接收器生效。</source>
        <translation>Переподключите приёмник для применения.</translation>
    </message>
    <message>
        <source>未连接到接收器，更新失败!</source>
        <translation>Нет связи с приёмником, обновление не удалось!</translation>
    </message>
    <message>
        <source>更新RGB完成，如未生效，请再次更新！</source>
        <translation>RGB обновлён; если не сработало, обновите снова!</translation>
    </message>
    <message>
        <source>LED颜色设置失败</source>
        <translation>Не удалось задать цвет LED</translation>
    </message>
    <message>
        <source>一次最多只能校准 8 个节点！</source>
        <translation>Можно калибровать не более 8 узлов за раз!</translation>
    </message>
    <message>
        <source>
其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮</source>
        <translation>
Выключите узлы вне коробки! Выключите все, затем включите узлы в коробке</translation>
    </message>
    <message>
        <source>请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个</source>
        <translation>Поместите все подключённые трекеры в зарядную коробку, как на рисунке, контактами вверх, через одно гнездо, не более 8 за раз</translation>
    </message>
    <message>
        <source>部分开启得节点方向不一致，请检查！</source>
        <translation>Некоторые включённые узлы ориентированы по-разному, проверьте!</translation>
    </message>
    <message>
        <source>节点朝向不一致，请检查后再校准</source>
        <translation>Ориентация узлов не совпадает, проверьте перед калибровкой</translation>
    </message>
    <message>
        <source>音频设备初始化失败</source>
        <translation>Не удалось инициализировать аудиоустройство</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！</source>
        <translation>Калибровка: держите коробку вдали от ноутбуков, динамиков, вентиляторов и других источников магнитного поля; при звуке возьмите её в руку и рисуйте 8 в воздухе!</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！</source>
        <translation>Калибровка: держите коробку вдали от ноутбуков, динамиков, вентиляторов и других источников магнитного поля и вращайте, как на видео!</translation>
    </message>
    <message>
        <source>请将手持</source>
        <translation>Держите в руке</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Осталось времени</translation>
    </message>
    <message>
        <source>磁场校准完成！</source>
        <translation>Калибровка магнитометра завершена!</translation>
    </message>
    <message>
        <source>以下节点磁场数据不足：</source>
        <translation>Недостаточно данных магнитометра: </translation>
    </message>
    <message>
        <source>请将充电盒顶部商标向上，水平旋转两圈</source>
        <translation>Положите зарядную коробку логотипом вверх и дважды поверните горизонтально.</translation>
    </message>
    <message>
        <source>请将充电盒翻转180度，顶部商标向下，水平旋转两圈</source>
        <translation>Переверните зарядную коробку на 180°, логотипом вниз, и дважды поверните горизонтально.</translation>
    </message>
    <message>
        <source>请将充电盒先后旋转90度，正面开口向上，水平旋转两圈</source>
        <translation>Поверните зарядную коробку на 90°, передним отверстием вверх, и дважды поверните горизонтально.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向上，水平旋转两圈</source>
        <translation>Поверните зарядную коробку на 90° вправо, разъёмом вверх, и дважды поверните горизонтально.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，正面开口向下，水平旋转两圈</source>
        <translation>Поверните зарядную коробку на 90° вправо, передним отверстием вниз, и дважды поверните горизонтально.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向下，水平旋转两圈</source>
        <translation>Поверните зарядную коробку на 90° вправо, разъёмом вниз, и дважды поверните горизонтально.</translation>
    </message>
    <message>
        <source>加载失败，错误码:</source>
        <translation>Ошибка загрузки, код:</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Калибровка движений</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Расширенная калибровка движений</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Начать калибровку</translation>
    </message>
    <message>
        <source>未知异常</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能</source>
        <translation>Замена узла задана, но выкл.; отключена</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法</source>
        <translation>Замена активна, но исходный узел вкл. Возможно, случайно. См. справку</translation>
    </message>
    <message>
        <source>校准失败，腿上4个点位需要全部佩戴</source>
        <translation>Калибровка не удалась: нужно надеть все четыре трекера на ноги.</translation>
    </message>
    <message>
        <source>不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴</source>
        <translation>Режим калибровки не совпадает, наденьте все трекеры этого режима</translation>
    </message>
    <message>
        <source>没有检测到 `VR` 连接，开启 `VR` 输出选项无效</source>
        <translation>`VR` не обнаружен; выход `VR` не действует</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动切换到模型：`no_foot`</source>
        <translation>Датчики стоп не обнаружены, автоматически выбрана модель: `no_foot`.</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`</source>
        <translation>Датчики стоп не обнаружены, автоматически включён `ИИ-движок` и выбрана модель: `no_foot`.</translation>
    </message>
    <message>
        <source>头显当前高度获取异常，获取高度是</source>
        <translation>Ошибка получения высоты шлема, высота</translation>
    </message>
    <message>
        <source>未检测到头显连接，自动切换模式为</source>
        <translation>Шлем не обнаружен, режим автоматически переключён на</translation>
    </message>
    <message>
        <source>请立即摆出apose，并尽可能保持完全静止！！！</source>
        <translation>Немедленно встаньте в A-позу и не двигайтесь!!!</translation>
    </message>
    <message>
        <source>信号质量较差，退出校准</source>
        <translation>Плохое качество сигнала, калибровка прервана</translation>
    </message>
    <message>
        <source>以下节点发送校准数据失败, 请重新校准</source>
        <translation>Следующие узлы не отправили данные калибровки, откалибруйте заново</translation>
    </message>
    <message>
        <source>以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常</source>
        <translation>Гироскоп следующих узлов может требовать калибровки, или движение тела при калибровке исказило измерение</translation>
    </message>
    <message>
        <source>请摆出如图所示姿势并保持，倒计时后开始记录</source>
        <translation>Примите позу, как на рисунке, и держите; запись начнётся после отсчёта</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Начать запись</translation>
    </message>
    <message>
        <source>计算身高</source>
        <translation>Рассчитать рост</translation>
    </message>
    <message>
        <source>如差异较大请校准头显高度</source>
        <translation>При большой разнице откалибруйте высоту шлема</translation>
    </message>
    <message>
        <source>身高差异较大，请确认是否符合预期，头显测量身高</source>
        <translation>Большая разница в росте, проверьте; рост по шлему</translation>
    </message>
    <message>
        <source>设置身高</source>
        <translation>Заданный рост</translation>
    </message>
    <message>
        <source>磁场变化较大</source>
        <translation>Сильные колебания магн. поля</translation>
    </message>
    <message>
        <source>上半身磁场差异较大</source>
        <translation>Большая разница магн. поля верхней части тела</translation>
    </message>
    <message>
        <source>下半身磁场差异较大</source>
        <translation>Большая разница магн. поля нижней части тела</translation>
    </message>
    <message>
        <source>校准完成</source>
        <translation>Калибровка завершена</translation>
    </message>
    <message>
        <source>磁场检测不稳定，可能影响动捕效果，建议检查</source>
        <translation>Нестабильное магнитное поле, может повлиять на захват, рекомендуется проверить</translation>
    </message>
    <message>
        <source>未连接到接收器</source>
        <translation>Нет связи с приёмником</translation>
    </message>
    <message>
        <source>请等待连接稳定后重试，剩余时间:</source>
        <translation>Дождитесь стабильного подключения и повторите, осталось:</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>部分节点固件版本较低，请更新固件，要求最低版本是:</source>
        <translation>У некоторых узлов старая прошивка, обновите, минимальная версия:</translation>
    </message>
    <message>
        <source>未检测到`Steamvr`启动</source>
        <translation>`Steamvr` не обнаружен</translation>
    </message>
    <message>
        <source>未进行动作校准</source>
        <translation>Нет калибровки движений</translation>
    </message>
    <message>
        <source>未检测到动作校准！</source>
        <translation>Калибровка движений не обнаружена!</translation>
    </message>
    <message>
        <source>所选路径不存在</source>
        <translation>Выбранный путь не существует</translation>
    </message>
    <message>
        <source>开始导出</source>
        <translation>Экспорт начат</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Экспорт выполнен!</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>Ошибка экспорта!</translation>
    </message>
    <message>
        <source>六轴开关改变，需要重新完成动作校准！</source>
        <translation>Режим 6 осей изменён, повторите калибровку движений!</translation>
    </message>
    <message>
        <source>需要重启 SteamVR 后配置生效！</source>
        <translation>Перезапустите SteamVR для применения!</translation>
    </message>
    <message>
        <source>开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。</source>
        <translation>Эта функция может мешать части функций стриминга VirtualDesktop. Подробнее по ссылке справки справа.</translation>
    </message>
    <message>
        <source>SteamVR 驱动开关文件写入失败</source>
        <translation>Не удалось записать файл включения драйвера SteamVR</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>Порт занят</translation>
    </message>
    <message>
        <source>IO连接错误</source>
        <translation>Ошибка подключения ввода-вывода</translation>
    </message>
    <message>
        <source>没有合适的端口</source>
        <translation>Нет подходящего порта</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>已连接！</source>
        <translation>Подключено!</translation>
    </message>
    <message>
        <source>连接成功!</source>
        <translation>Подключение выполнено!</translation>
    </message>
    <message>
        <source>连接接收器异常</source>
        <translation>Ошибка подключения приёмника</translation>
    </message>
    <message>
        <source>检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！</source>
        <translation>Установлен `com0com`; удалите его, иначе Tarvix не сможет подключиться к приёмнику или принимать сигнал!</translation>
    </message>
    <message>
        <source>tarvix steamvr 插件异常，无法找到空间坐标系</source>
        <translation>Ошибка плагина Tarvix для SteamVR, пространственные координаты не найдены</translation>
    </message>
    <message>
        <source>内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！</source>
        <translation>Не удалось создать внутренний канал; проверьте, не запущено ли несколько `tarvix` и не остался ли процесс прежнего клиента!</translation>
    </message>
    <message>
        <source>接收器已断开连接</source>
        <translation>Приёмник отключён</translation>
    </message>
    <message>
        <source>检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准</source>
        <translation>Обнаружены и импортированы новые данные скелета, подробности в разделе импорта скелета! Нужна повторная калибровка движений</translation>
    </message>
    <message>
        <source>同步传感器配置出错，考虑USB连接问题！</source>
        <translation>Ошибка синхронизации настроек датчиков, проверьте USB-подключение!</translation>
    </message>
    <message>
        <source>同步传感器配置失败，请重试</source>
        <translation>Не удалось синхронизировать настройки датчиков, повторите</translation>
    </message>
    <message>
        <source>抗磁算法已修改，建议重新进行动作校准</source>
        <translation>Антимагнитный алгоритм изменён, рекомендуется повторить калибровку движений</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>Не удалось создать папку: </translation>
    </message>
    <message>
        <source>加载设置成功：</source>
        <translation>Настройки загружены:</translation>
    </message>
    <message>
        <source>导入设置错误：</source>
        <translation>Ошибка импорта настроек:</translation>
    </message>
    <message>
        <source>导出设置成功：</source>
        <translation>Настройки экспортированы:</translation>
    </message>
    <message>
        <source>导出设置失败：</source>
        <translation>Ошибка экспорта настроек:</translation>
    </message>
    <message>
        <source>已恢复默认设置</source>
        <translation>Настройки по умолчанию восстановлены</translation>
    </message>
    <message>
        <source>导入骨架信息</source>
        <translation>Импорт данных скелета</translation>
    </message>
    <message>
        <source>腰胯到大腿根部</source>
        <translation>От таза до основания бедра</translation>
    </message>
    <message>
        <source>第一段脊柱</source>
        <translation>Первый отдел позвоночника</translation>
    </message>
    <message>
        <source>第二段脊柱</source>
        <translation>Второй отдел позвоночника</translation>
    </message>
    <message>
        <source>第三段脊柱</source>
        <translation>Третий отдел позвоночника</translation>
    </message>
    <message>
        <source>上胸长度</source>
        <translation>Длина верха груди</translation>
    </message>
    <message>
        <source>颈部长度</source>
        <translation>Длина шеи</translation>
    </message>
    <message>
        <source>肩宽</source>
        <translation>Ширина плеч</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Левое бедро</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Правое бедро</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Левая голень</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Правая голень</translation>
    </message>
    <message>
        <source>左脚长</source>
        <translation>Длина левой стопы</translation>
    </message>
    <message>
        <source>右脚长</source>
        <translation>Длина правой стопы</translation>
    </message>
    <message>
        <source>脚部数据未配置，将采用标准模型脚部信息</source>
        <translation>Данные стоп не заданы, используются стопы стандартной модели</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Верх левой руки</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Верх правой руки</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Левое предплечье</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Правое предплечье</translation>
    </message>
    <message>
        <source>估算模型总高度</source>
        <translation>Оценочный общий рост модели</translation>
    </message>
    <message>
        <source>骨骼数据无效，未导入</source>
        <translation>Неверные данные скелета, импорт отменён</translation>
    </message>
    <message>
        <source>开始解析</source>
        <translation>Начат разбор</translation>
    </message>
    <message>
        <source>导入骨骼出现异常</source>
        <translation>Ошибка импорта скелета</translation>
    </message>
    <message>
        <source>导入骨架成功，自动应用骨架数据</source>
        <translation>Скелет импортирован, данные применены автоматически</translation>
    </message>
    <message>
        <source>请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准</source>
        <translation>Не наклоняйтесь, ноги прямо перед телом, руки симметрично; калибровка начнётся через 3 секунды.</translation>
    </message>
    <message>
        <source>开始航向校准，请保持静止</source>
        <translation>Калибровка курса, не двигайтесь</translation>
    </message>
    <message>
        <source>头显侧歪角度</source>
        <translation>Угол наклона шлема</translation>
    </message>
    <message>
        <source>绑带侧歪角度</source>
        <translation>Угол наклона ремня</translation>
    </message>
    <message>
        <source>以下节点检测到绑带侧歪，已完成纠正</source>
        <translation>У следующих узлов обнаружен наклон ремня, исправлено</translation>
    </message>
    <message>
        <source>VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显</source>
        <translation>Шлем сильно наклонён, калибровка курса не удалась. Выровняйте шлем</translation>
    </message>
    <message>
        <source>朝向错误，跳过校准</source>
        <translation>Неверная ориентация; калибровка пропущена</translation>
    </message>
    <message>
        <source>校准异常！</source>
        <translation>Ошибка калибровки!</translation>
    </message>
    <message>
        <source>广播端口已启动</source>
        <translation>Порт трансляции запущен</translation>
    </message>
    <message>
        <source>广播端口启动失败</source>
        <translation>Не удалось запустить порт трансляции</translation>
    </message>
    <message>
        <source>广播端口已被关闭</source>
        <translation>Порт трансляции закрыт</translation>
    </message>
    <message>
        <source>请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！</source>
        <translation>Внимание: движок `AI` находится в стадии `Beta` и может работать нестабильно. После включения нужно заново выполнить калибровку движений!</translation>
    </message>
    <message>
        <source>请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！</source>
        <translation>Доп. настройки могут нарушить калибровку. Прочтите справку перед включением!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>未连接到接收器，修改失败!</source>
        <translation>Нет связи с приёмником, изменение не удалось!</translation>
    </message>
    <message>
        <source>校准中，请勿重复触发校准！</source>
        <translation>Идёт калибровка, не запускайте её повторно!</translation>
    </message>
    <message>
        <source>未检测到节点连接，更新失败!</source>
        <translation>Узлы не обнаружены, обновление не удалось!</translation>
    </message>
    <message>
        <source>未检测到节点连接！</source>
        <translation>Подключённые узлы не обнаружены!</translation>
    </message>
    <message>
        <source>校准异常</source>
        <translation>Ошибка калибровки</translation>
    </message>
    <message>
        <source>同步姿态和校准信息失败</source>
        <translation>Сбой синхронизации позы и калибровки</translation>
    </message>
    <message>
        <source>保存设置失败，将自动重试：</source>
        <translation>Не удалось сохранить настройки; повтор будет выполнен автоматически:</translation>
    </message>
    <message>
        <source>最近的设置更改未能保存，已经丢失：</source>
        <translation>Не удалось сохранить последние изменения настроек, они потеряны:</translation>
    </message>
    <message>
        <source>校准时接收器已断开连接，请重新连接接收器后再校准</source>
        <translation>Приёмник отключился во время калибровки; подключите его снова и повторите калибровку</translation>
    </message>
    <message>
        <source>文件是空的，不是 glTF/VRM 文件</source>
        <translation>Файл пуст: это не файл glTF/VRM</translation>
    </message>
    <message>
        <source>这不是 glTF/VRM 文件</source>
        <translation>Это не файл glTF/VRM</translation>
    </message>
    <message>
        <source>不导入 VRM 1.0 模型，请使用 VRM 0.x 模型</source>
        <translation>Аватары VRM 1.0 не импортируются; используйте аватар VRM 0.x</translation>
    </message>
    <message>
        <source>接收器已断开，固件更新已中止，请重新插入接收器后再次更新</source>
        <translation>Приёмник отключён: обновление прошивки прервано. Подключите приёмник снова и повторите обновление.</translation>
    </message>
    <message>
        <source>未连接节点数</source>
        <translation>Неподключённых узлов</translation>
    </message>
    <message>
        <source>建议查看右侧帮助链接了解具体原因</source>
        <translation>причину см. по ссылке справки справа</translation>
    </message>
    <message>
        <source>校准时以下节点已断开连接，请检查节点后再校准</source>
        <translation>Следующие узлы отключились во время калибровки; проверьте их и повторите калибровку</translation>
    </message>
    <message>
        <source>跟踪器没有应答，操作已放弃</source>
        <translation>Ни один трекер не ответил, операция прервана</translation>
    </message>
    <message>
        <source>接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机</source>
        <translation>Приёмник отключён, трекеры не удалось перезапустить. На этих трекерах уже новая прошивка; выключите и снова включите их</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，已移开并新建日志</source>
        <translation>Файл журнала не был обычным файлом; он перемещён, начат новый журнал</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，且无法移开，此日志不再写入</source>
        <translation>Файл журнала не является обычным файлом и не может быть перемещён; этот журнал не ведётся</translation>
    </message>
    <message>
        <source>无法打开链接，请在浏览器中打开此地址</source>
        <translation>Не удалось открыть ссылку; откройте этот адрес в браузере</translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Грудь|Талия за шлемом</translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation>Высота лодыжки</translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation>Длина грудины</translation>
    </message>
    <message>
        <source>脚长</source>
        <translation>Длина стопы</translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation>Высота таза</translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation>Расстояние между ногами</translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation>Длина предплечья</translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation>Длина голени</translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation>Высота головы и шеи</translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation>Масштаб роста</translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation>Ширина плеч</translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation>Длина хребта</translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation>Длина верха руки</translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation>Длина бедра</translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation>Глубина шлема VR</translation>
    </message>
    <message>
        <source>缩放后身高</source>
        <translation>Рост после масштаба</translation>
    </message>
    <message>
        <source>骨架原始身高</source>
        <translation>Исходный рост скелета</translation>
    </message>
    <message>
        <source>骨骼原始节点高度(cm)</source>
        <translation>Исходная высота узлов (см)</translation>
    </message>
    <message>
        <source>眼睛高度</source>
        <translation>Высота глаз</translation>
    </message>
    <message>
        <source>肩膀高度</source>
        <translation>Высота плеч</translation>
    </message>
    <message>
        <source>鸠尾高度</source>
        <translation>Высота низа грудины</translation>
    </message>
    <message>
        <source>胯部高度</source>
        <translation>Высота тазобедр. сустава</translation>
    </message>
    <message>
        <source>尾骨高度</source>
        <translation>Высота копчика</translation>
    </message>
    <message>
        <source>膝盖高度</source>
        <translation>Высота колена</translation>
    </message>
    <message>
        <source>VR自动身高</source>
        <translation>Авторост VR</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>此文件夹中的 Tarvix 已在运行（或正在退出）。
请使用已打开的窗口，或等它退出后再启动。
文件夹：%1</source>
        <translation>Tarvix уже запущен в этой папке (или ещё завершает работу).
Используйте его окно или запустите снова, когда он завершится.
Папка: %1</translation>
    </message>
</context>
</TS>
