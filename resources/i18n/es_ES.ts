<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation>Esperando conexión</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Conectando</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Conectado</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>Desconectado</translation>
    </message>
    <message>
        <source>可连接</source>
        <translation>Disponible</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>Error de conexión</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>电池</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Señal</translation>
    </message>
    <message>
        <source>磁场</source>
        <translation>Magn.</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Apagar</translation>
    </message>
    <message>
        <source>动捕模式</source>
        <translation>Modo de captura</translation>
    </message>
    <message>
        <source>日志窗口</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Ajustes avanz.</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>Cargar config.</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>Exportar config.</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation>Calibración general</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibración</translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation>Calibración avanzada</translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation>Modo 6 ejes</translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation>Modo antimagnético</translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation>Calibración simétrica</translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation>IK de suelo</translation>
    </message>
    <message>
        <source>脚底</source>
        <translation>Pies</translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation>Hombros</translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation>Nodos de 6 ejes</translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation>Reiniciar rumbo</translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation>Omitir espera</translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation>Posición y ángulo del visor</translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation>Antideslizamiento</translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation>IK colisión suelo</translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation>Reorientar auto.</translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation>Umbral reorient.</translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation>Umbral de detección</translation>
    </message>
    <message>
        <source>40 </source>
        <translation>40 </translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Pecho|Cintura siguen visor</translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation>Nodos `SteamVR`</translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation>Ocultar apagados</translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation>Unir nodos pierna</translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation>Diagnóstico posición</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation>Distancia de la copia</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation>Altura del suelo virtual</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>AI引擎</source>
        <translation>Motor IA</translation>
    </message>
    <message>
        <source>「原地行走 &amp; 替换位置」功能</source>
        <translation>「Caminar en sitio &amp; Cambio pos.」</translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation>Caminar en sitio</translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation>Cinta virtual</translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation>Velocidad fija</translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation>Mover con stick</translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation>Mult. paso</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation>Cambio mando</translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation>Mando izq.</translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation>Mando der.</translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation>Recentrar brazos</translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation>Cambiar pos. mando</translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation>Doble toque cintura</translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation>Doble toque pecho</translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation>Búfer de fotogramas</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Espejo I-D</translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation>Recentrar</translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation>Intervalo reinicio</translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation>Bloquear desplazamiento</translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation>Bloquear altura</translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation>Despl. pos. (m)</translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation>Rumbo (°)</translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation>Fijar pose</translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation>Salida VMC</translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation>Puerto VMC</translation>
    </message>
    <message>
        <source>VMC 缩放</source>
        <translation>Escala VMC</translation>
    </message>
    <message>
        <source>1.000</source>
        <translation>1.000</translation>
    </message>
    <message>
        <source>VR 输出</source>
        <translation>Salida VR</translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation>Grabación</translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation>Exportación</translation>
    </message>
    <message>
        <source>根动画</source>
        <translation>Animación raíz</translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation>Añadir pose T</translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation>Carga offline</translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation>Total fotogramas</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation>Ir a fotograma</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>Bucle</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation>Compensación muslo</translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation>Compensación pantorrilla</translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation>Hombro &amp; IK</translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation>Ajuste manual del esqueleto</translation>
    </message>
    <message>
        <source>骨架导入</source>
        <translation>Importar esqueleto</translation>
    </message>
    <message>
        <source>应用导入骨架</source>
        <translation>Aplicar esqueleto importado</translation>
    </message>
    <message>
        <source>显示骨架提示窗</source>
        <translation>Mostrar ayuda del esqueleto</translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation>Ajustes de hardware</translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation>Firmware de trackers</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>Actual</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation>Disponible</translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>接收器固件更新</source>
        <translation>Firmware del receptor</translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation>Calibración de trackers</translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation>Calibrar giroscopio</translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation>Calibrar magnetómetro</translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation>Calib. magn. simple</translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation>Canal de comunicación</translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation>Restablecer canal</translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation>Canal de comunicación 1</translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation>RGB del tracker</translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation>Puede reducir la batería</translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation>Actualizar RGB</translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation>Antimagnético</translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation>Reduce el alcance</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>Potencia emisión</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Ajustes del sistema</translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation>Diagnóstico de datos</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Iniciar registro</translation>
    </message>
    <message>
        <source>系统语言</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Elegir idioma</translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation>Color del tema</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>Elegir tema</translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation>Atajos de teclado</translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation>Calibrar rumbo VR</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Calibración de movimiento</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Calib. movimiento avanzada</translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation>Caminar en sitio VR</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>Difusión</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>3D渲染</source>
        <translation>Render 3D</translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation>Barra de título del sistema</translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation>Reinstalar el controlador de SteamVR</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>Instalar</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Actualización</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>Nueva versión</translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation>Buscar actualización</translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation>Parámetros</translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation>Esqueleto</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation>Clic para asignar atajo</translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation>Pulse una tecla</translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation>Arrastre el archivo aquí</translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation>Buscar archivo</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>Nodo</translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation>Batería</translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation>Calidad</translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation>Señal recibida</translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation>Señal pasiva</translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation>Campo magn. relativo</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>Aceleración</translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation>Giroscopio</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Detener grabación</translation>
    </message>
    <message>
        <source>重新录制</source>
        <translation>Regrabar</translation>
    </message>
    <message>
        <source>结束记录</source>
        <translation>Fin del registro</translation>
    </message>
    <message>
        <source>打开设置文件</source>
        <translation>Abrir ajustes</translation>
    </message>
    <message>
        <source>打开录制文件</source>
        <translation>Abrir grabación</translation>
    </message>
    <message>
        <source>保存录制文件</source>
        <translation>Guardar grabación</translation>
    </message>
    <message>
        <source>点击展开查看</source>
        <translation>Clic para desplegar</translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Calcular al calibrar</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Compensación de rotación</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Compensación lateral</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Compensación de altura</translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation>Ángulo pierna inferior</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervalo lineal</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Aplicar compensación</translation>
    </message>
</context>
<context>
    <name>capP_o</name>
    <message>
        <source>合掌约束</source>
        <translation>Restr. palmas</translation>
    </message>
    <message>
        <source>合掌约束幅度</source>
        <translation>Grado restricción palmas</translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation>Restr. A-Pose</translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation>Grado restr. A-Pose</translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation>Corrección pecho VR</translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation>Restr. inclinación cabeza</translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation>Restr. inclinación pecho-cintura</translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation>Flexibilidad cintura</translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation>IK horizontal</translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation>Ángulo flexión pierna</translation>
    </message>
    <message>
        <source>纵向 IK</source>
        <translation>IK vertical</translation>
    </message>
    <message>
        <source>IK 权重</source>
        <translation>Peso IK</translation>
    </message>
    <message>
        <source>前后联动</source>
        <translation>Enlace delante-atrás</translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation>Sensib. hombro delante-atrás</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervalo lineal</translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation>Enlace arriba-abajo</translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation>Sensib. hombro arriba-abajo</translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation>Restr. tobillo</translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation>Enlace hombros</translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Calcular al calibrar</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Compensación de rotación</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Compensación lateral</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Compensación de altura</translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation>Ángulo pierna superior</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervalo lineal</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Aplicar compensación</translation>
    </message>
</context>
<context>
    <name>code</name>
    <message>
        <source>Tarvix惯性动捕</source>
        <translation>Tarvix Captura inercial de movimiento</translation>
    </message>
    <message>
        <source>正在完成固件更新，完成后程序将自动关闭</source>
        <translation>Terminando la actualización del firmware; el programa se cerrará al terminar</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>Archivo %1</translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>腰部</source>
        <translation>Cintura</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Muslo izq.</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Muslo der.</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Pantorrilla izq.</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Pantorrilla der.</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>Pie izq.</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>Pie der.</translation>
    </message>
    <message>
        <source>胸部</source>
        <translation>Pecho</translation>
    </message>
    <message>
        <source>头部</source>
        <translation>Cabeza</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Brazo izq.</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Brazo der.</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Antebrazo izq.</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Antebrazo der.</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>Mano izq.</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>Mano der.</translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation>Idioma cambiado: parte de la interfaz requiere reiniciar el programa.</translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation>Calibrando: deje los trackers quietos ~8 s. ¡Si se mueven, la calibración fallará!</translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation>Recogiendo datos, unos 6 segundos.</translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation>Calibración fallida: error de comunicación</translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation>¡Algunos nodos se movieron o vibraron: calibración fallida!</translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation>¡Calibración del giroscopio completada!</translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation>Controlador antiguo eliminado.</translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation>Error al instalar el controlador. Compruebe
1. que SteamVR esté cerrado
2. que el disco no esté lleno
Luego puede forzar la reinstalación en Ajustes.</translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation>Controlador instalado
Reinicie SteamVR para aplicarlo.</translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation>Error al comprobar el controlador de SteamVR.</translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation>SteamVR no tiene carpeta de controladores; controlador no instalado</translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation>No se detectó la instalación; se omite el controlador, puede instalarlo a mano</translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation>Controlador no detectado; primera instalación</translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation>Forzando la instalación del controlador</translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation>Controlador detectado</translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation>Nueva versión del controlador; se actualizará</translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation>¡Atajo de teclado duplicado!</translation>
    </message>
    <message>
        <source>快捷键注册失败：</source>
        <translation>No se pudo registrar el atajo: </translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>¡Atención!</translation>
    </message>
    <message>
        <source>修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!</source>
        <translation>Canal arriesgado: lea la ayuda y pulse varias veces para desbloquear.</translation>
    </message>
    <message>
        <source>剩余次数:</source>
        <translation>Intentos restantes:</translation>
    </message>
    <message>
        <source>当前通信频道是默认频道，无需修改!</source>
        <translation>El canal actual es el predeterminado; no hace falta cambiarlo.</translation>
    </message>
    <message>
        <source>当前通信频道已是频道1，无需修改!</source>
        <translation>El canal actual ya es el 1; no hace falta cambiarlo.</translation>
    </message>
    <message>
        <source>频道检测失败，请重试!</source>
        <translation>Error al detectar el canal; inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>修改通信频道成功!</source>
        <translation>Canal cambiado.</translation>
    </message>
    <message>
        <source>检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!</source>
        <translation>Solo hay algunos nodos conectados. El canal de los no conectados no se ha cambiado: no podrán conectarse hasta restablecer el canal.</translation>
    </message>
    <message>
        <source>修改通信频道失败，建议查看右侧帮助链接，重置频道！</source>
        <translation>Error al cambiar el canal. Consulte la ayuda de la derecha y restablezca el canal.</translation>
    </message>
    <message>
        <source>3D 渲染已开启，重启生效</source>
        <translation>Render 3D activado; reinicie para aplicar</translation>
    </message>
    <message>
        <source>3D 渲染已关闭，重启生效</source>
        <translation>Render 3D desactivado; reinicie para aplicar</translation>
    </message>
    <message>
        <source>系统标题栏启动，重启生效</source>
        <translation>Barra de título del sistema activada; reinicie para aplicar</translation>
    </message>
    <message>
        <source>系统标题栏关闭，重启生效</source>
        <translation>Barra de título del sistema desactivada; reinicie para aplicar</translation>
    </message>
    <message>
        <source>固件文件解析异常</source>
        <translation>Error al leer el archivo de firmware</translation>
    </message>
    <message>
        <source>异常错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>以下节点更新失败，请重新更新</source>
        <translation>Estos nodos no se actualizaron; repita la actualización</translation>
    </message>
    <message>
        <source>接收器更新失败，请重新更新</source>
        <translation>Error al actualizar el receptor; reintente</translation>
    </message>
    <message>
        <source>已取消更新！</source>
        <translation>Actualización cancelada.</translation>
    </message>
    <message>
        <source>固件更新成功，新固件版本是</source>
        <translation>Firmware actualizado, nueva versión</translation>
    </message>
    <message>
        <source>以下节点已更新完成，跟踪器将在10秒后自动重启。</source>
        <translation>Estos nodos se han actualizado; los trackers se reiniciarán en 10 segundos</translation>
    </message>
    <message>
        <source>重新插拔接收器生效。</source>
        <translation>Reconecte el receptor para aplicar.</translation>
    </message>
    <message>
        <source>未连接到接收器，更新失败!</source>
        <translation>Receptor no conectado; actualización fallida.</translation>
    </message>
    <message>
        <source>更新RGB完成，如未生效，请再次更新！</source>
        <translation>RGB actualizado; si no cambia, actualice de nuevo.</translation>
    </message>
    <message>
        <source>LED颜色设置失败</source>
        <translation>Error al ajustar el color del LED</translation>
    </message>
    <message>
        <source>一次最多只能校准 8 个节点！</source>
        <translation>¡Máximo 8 nodos por calibración!</translation>
    </message>
    <message>
        <source>
其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮</source>
        <translation>
¡Apague los nodos fuera de la caja! Apáguelos todos y encienda los de la caja</translation>
    </message>
    <message>
        <source>请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个</source>
        <translation>Coloque los trackers conectados en la caja de carga como en la imagen, contactos hacia arriba, dejando un hueco entre ellos, máximo 8</translation>
    </message>
    <message>
        <source>部分开启得节点方向不一致，请检查！</source>
        <translation>¡Algunos nodos encendidos tienen otra orientación, compruébelo!</translation>
    </message>
    <message>
        <source>节点朝向不一致，请检查后再校准</source>
        <translation>Orientación de nodos distinta; compruebe antes de calibrar</translation>
    </message>
    <message>
        <source>音频设备初始化失败</source>
        <translation>Error al iniciar el audio</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！</source>
        <translation>Calibrando: aleje la caja de portátiles, altavoces, ventiladores y otras fuentes magnéticas; al oír el sonido, sosténgala en la mano y dibuje un 8 en el aire.</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！</source>
        <translation>Calibrando: aleje la caja de portátiles, altavoces, ventiladores y otras fuentes magnéticas, y gírela como en el vídeo.</translation>
    </message>
    <message>
        <source>请将手持</source>
        <translation>Sostenga</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Tiempo restante</translation>
    </message>
    <message>
        <source>磁场校准完成！</source>
        <translation>¡Calibración magnética completada!</translation>
    </message>
    <message>
        <source>以下节点磁场数据不足：</source>
        <translation>Datos magnéticos insuficientes en: </translation>
    </message>
    <message>
        <source>请将充电盒顶部商标向上，水平旋转两圈</source>
        <translation>Con el logo hacia arriba, gire la caja dos vueltas en horizontal</translation>
    </message>
    <message>
        <source>请将充电盒翻转180度，顶部商标向下，水平旋转两圈</source>
        <translation>Voltee la caja 180°, logo hacia abajo, y gírela dos vueltas en horizontal</translation>
    </message>
    <message>
        <source>请将充电盒先后旋转90度，正面开口向上，水平旋转两圈</source>
        <translation>Incline la caja 90° hacia atrás, abertura hacia arriba, y gírela dos vueltas en horizontal</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向上，水平旋转两圈</source>
        <translation>Gire la caja 90° a la derecha, puerto de carga arriba, y gírela dos vueltas en horizontal</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，正面开口向下，水平旋转两圈</source>
        <translation>Gire la caja 90° a la derecha, abertura hacia abajo, y gírela dos vueltas en horizontal</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向下，水平旋转两圈</source>
        <translation>Gire la caja 90° a la derecha, puerto de carga abajo, y gírela dos vueltas en horizontal</translation>
    </message>
    <message>
        <source>加载失败，错误码:</source>
        <translation>Error de carga, código:</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Calibración de movimiento</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Calibración de movimiento avanzada</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibración</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Iniciar calibración</translation>
    </message>
    <message>
        <source>未知异常</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能</source>
        <translation>Sustitución sin nodo encendido; desactivada</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法</source>
        <translation>Sustitución activa con el original encendido. ¿Toque accidental? Ver ayuda</translation>
    </message>
    <message>
        <source>校准失败，腿上4个点位需要全部佩戴</source>
        <translation>Calibración fallida: debe llevar un tracker en cada una de las 4 posiciones de las piernas.</translation>
    </message>
    <message>
        <source>不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴</source>
        <translation>El modo de calibración no coincide; lleve todos los trackers del modo</translation>
    </message>
    <message>
        <source>没有检测到 `VR` 连接，开启 `VR` 输出选项无效</source>
        <translation>No se detecta `VR`; la salida `VR` no tendrá efecto</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动切换到模型：`no_foot`</source>
        <translation>Sin sensores de pie; cambiando al modelo: `no_foot`</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`</source>
        <translation>Sin sensores de pie; se activa `Motor IA` y se cambia al modelo: `no_foot`</translation>
    </message>
    <message>
        <source>头显当前高度获取异常，获取高度是</source>
        <translation>Error al obtener la altura del visor, altura leída</translation>
    </message>
    <message>
        <source>未检测到头显连接，自动切换模式为</source>
        <translation>Visor no detectado; se cambia al modo</translation>
    </message>
    <message>
        <source>请立即摆出apose，并尽可能保持完全静止！！！</source>
        <translation>¡Póngase en A-pose ya y quédese totalmente quieto!</translation>
    </message>
    <message>
        <source>信号质量较差，退出校准</source>
        <translation>Señal débil; calibración cancelada</translation>
    </message>
    <message>
        <source>以下节点发送校准数据失败, 请重新校准</source>
        <translation>Estos nodos no enviaron los datos de calibración; recalibre</translation>
    </message>
    <message>
        <source>以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常</source>
        <translation>Estos nodos pueden necesitar calibrar el giroscopio, o el cuerpo se movió durante la calibración</translation>
    </message>
    <message>
        <source>请摆出如图所示姿势并保持，倒计时后开始记录</source>
        <translation>Adopte la pose de la imagen y manténgala; el registro empieza tras la cuenta atrás</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Iniciar registro</translation>
    </message>
    <message>
        <source>计算身高</source>
        <translation>Calcular altura</translation>
    </message>
    <message>
        <source>如差异较大请校准头显高度</source>
        <translation>Si la diferencia es grande, calibre la altura del visor</translation>
    </message>
    <message>
        <source>身高差异较大，请确认是否符合预期，头显测量身高</source>
        <translation>Gran diferencia de altura; compruébela. Altura medida por el visor</translation>
    </message>
    <message>
        <source>设置身高</source>
        <translation>Altura configurada</translation>
    </message>
    <message>
        <source>磁场变化较大</source>
        <translation>Gran variación magnética</translation>
    </message>
    <message>
        <source>上半身磁场差异较大</source>
        <translation>Gran diferencia magnética en el torso</translation>
    </message>
    <message>
        <source>下半身磁场差异较大</source>
        <translation>Gran diferencia magnética en las piernas</translation>
    </message>
    <message>
        <source>校准完成</source>
        <translation>Calibración completada</translation>
    </message>
    <message>
        <source>磁场检测不稳定，可能影响动捕效果，建议检查</source>
        <translation>Campo magnético inestable; puede afectar a la captura, revíselo</translation>
    </message>
    <message>
        <source>未连接到接收器</source>
        <translation>Receptor no conectado</translation>
    </message>
    <message>
        <source>请等待连接稳定后重试，剩余时间:</source>
        <translation>Espere a que la conexión se estabilice y reintente; tiempo restante:</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>部分节点固件版本较低，请更新固件，要求最低版本是:</source>
        <translation>Algunos nodos tienen firmware antiguo; actualícelo. Versión mínima:</translation>
    </message>
    <message>
        <source>未检测到`Steamvr`启动</source>
        <translation>No se detecta `Steamvr` en marcha</translation>
    </message>
    <message>
        <source>未进行动作校准</source>
        <translation>Sin calibración de movimiento</translation>
    </message>
    <message>
        <source>未检测到动作校准！</source>
        <translation>¡No hay calibración de movimiento!</translation>
    </message>
    <message>
        <source>所选路径不存在</source>
        <translation>La ruta elegida no existe</translation>
    </message>
    <message>
        <source>开始导出</source>
        <translation>Exportación iniciada</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>¡Exportación correcta!</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>¡Exportación fallida!</translation>
    </message>
    <message>
        <source>六轴开关改变，需要重新完成动作校准！</source>
        <translation>Modo 6 ejes cambiado: ¡recalibre el movimiento!</translation>
    </message>
    <message>
        <source>需要重启 SteamVR 后配置生效！</source>
        <translation>¡Reinicie SteamVR para aplicar!</translation>
    </message>
    <message>
        <source>开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。</source>
        <translation>Esta función puede interferir con el streaming de VirtualDesktop. Consulte la ayuda de la derecha.</translation>
    </message>
    <message>
        <source>SteamVR 驱动开关文件写入失败</source>
        <translation>No se pudo escribir el archivo de activación del controlador de SteamVR</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>Puerto ocupado</translation>
    </message>
    <message>
        <source>IO连接错误</source>
        <translation>Error de conexión E/S</translation>
    </message>
    <message>
        <source>没有合适的端口</source>
        <translation>No hay puerto adecuado</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>已连接！</source>
        <translation>¡Conectado!</translation>
    </message>
    <message>
        <source>连接成功!</source>
        <translation>¡Conexión correcta!</translation>
    </message>
    <message>
        <source>连接接收器异常</source>
        <translation>Error al conectar el receptor</translation>
    </message>
    <message>
        <source>检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！</source>
        <translation>`com0com` está instalado: desinstálelo; si no, Tarvix no podrá conectarse al receptor ni recibir señal.</translation>
    </message>
    <message>
        <source>tarvix steamvr 插件异常，无法找到空间坐标系</source>
        <translation>Error del plugin de SteamVR de Tarvix: no hay sistema de coordenadas</translation>
    </message>
    <message>
        <source>内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！</source>
        <translation>No se pudo crear la tubería interna: compruebe si hay varios `tarvix` abiertos o si quedó un proceso anterior sin cerrar.</translation>
    </message>
    <message>
        <source>接收器已断开连接</source>
        <translation>Receptor desconectado</translation>
    </message>
    <message>
        <source>检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准</source>
        <translation>Nuevo esqueleto detectado e importado; vea los detalles en Importar esqueleto. Recalibre el movimiento.</translation>
    </message>
    <message>
        <source>同步传感器配置出错，考虑USB连接问题！</source>
        <translation>Error al sincronizar los sensores; revise la conexión USB.</translation>
    </message>
    <message>
        <source>同步传感器配置失败，请重试</source>
        <translation>Fallo al sincronizar los sensores; reintente</translation>
    </message>
    <message>
        <source>抗磁算法已修改，建议重新进行动作校准</source>
        <translation>Algoritmo antimagnético cambiado; se recomienda recalibrar</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>No se puede crear la carpeta: </translation>
    </message>
    <message>
        <source>加载设置成功：</source>
        <translation>Ajustes cargados:</translation>
    </message>
    <message>
        <source>导入设置错误：</source>
        <translation>Error al importar:</translation>
    </message>
    <message>
        <source>导出设置成功：</source>
        <translation>Ajustes exportados:</translation>
    </message>
    <message>
        <source>导出设置失败：</source>
        <translation>Error al exportar:</translation>
    </message>
    <message>
        <source>已恢复默认设置</source>
        <translation>Ajustes predeterminados restablecidos</translation>
    </message>
    <message>
        <source>导入骨架信息</source>
        <translation>Importar esqueleto</translation>
    </message>
    <message>
        <source>腰胯到大腿根部</source>
        <translation>Cadera a raíz del muslo</translation>
    </message>
    <message>
        <source>第一段脊柱</source>
        <translation>Primer tramo de columna</translation>
    </message>
    <message>
        <source>第二段脊柱</source>
        <translation>Segundo tramo de columna</translation>
    </message>
    <message>
        <source>第三段脊柱</source>
        <translation>Tercer tramo de columna</translation>
    </message>
    <message>
        <source>上胸长度</source>
        <translation>Longitud pecho superior</translation>
    </message>
    <message>
        <source>颈部长度</source>
        <translation>Longitud del cuello</translation>
    </message>
    <message>
        <source>肩宽</source>
        <translation>Ancho de hombros</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Muslo izquierdo</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Muslo derecho</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Pantorrilla izquierda</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Pantorrilla derecha</translation>
    </message>
    <message>
        <source>左脚长</source>
        <translation>Largo pie izquierdo</translation>
    </message>
    <message>
        <source>右脚长</source>
        <translation>Largo pie derecho</translation>
    </message>
    <message>
        <source>脚部数据未配置，将采用标准模型脚部信息</source>
        <translation>Sin datos de pies; se usan los del modelo estándar</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Brazo izquierdo</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Brazo derecho</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Antebrazo izquierdo</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Antebrazo derecho</translation>
    </message>
    <message>
        <source>估算模型总高度</source>
        <translation>Altura total estimada</translation>
    </message>
    <message>
        <source>骨骼数据无效，未导入</source>
        <translation>Datos de esqueleto no válidos; no importados</translation>
    </message>
    <message>
        <source>开始解析</source>
        <translation>Analizando</translation>
    </message>
    <message>
        <source>导入骨骼出现异常</source>
        <translation>Error al importar el esqueleto</translation>
    </message>
    <message>
        <source>导入骨架成功，自动应用骨架数据</source>
        <translation>Esqueleto importado y aplicado</translation>
    </message>
    <message>
        <source>请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准</source>
        <translation>No se incline, piernas rectas al frente, brazos simétricos; la calibración empieza en 3 segundos.</translation>
    </message>
    <message>
        <source>开始航向校准，请保持静止</source>
        <translation>Calibrando rumbo, no se mueva</translation>
    </message>
    <message>
        <source>头显侧歪角度</source>
        <translation>Inclinación del visor</translation>
    </message>
    <message>
        <source>绑带侧歪角度</source>
        <translation>Inclinación de la correa</translation>
    </message>
    <message>
        <source>以下节点检测到绑带侧歪，已完成纠正</source>
        <translation>Correa inclinada corregida en estos nodos</translation>
    </message>
    <message>
        <source>VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显</source>
        <translation>Visor muy inclinado; calibración de rumbo fallida. Enderécelo</translation>
    </message>
    <message>
        <source>朝向错误，跳过校准</source>
        <translation>Orientación errónea; calibración omitida</translation>
    </message>
    <message>
        <source>校准异常！</source>
        <translation>¡Error de calibración!</translation>
    </message>
    <message>
        <source>广播端口已启动</source>
        <translation>Puerto de difusión iniciado</translation>
    </message>
    <message>
        <source>广播端口启动失败</source>
        <translation>Error al iniciar el puerto de difusión</translation>
    </message>
    <message>
        <source>广播端口已被关闭</source>
        <translation>Puerto de difusión cerrado</translation>
    </message>
    <message>
        <source>请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！</source>
        <translation>Atención: el motor `AI` está en `Beta` y puede ser inestable. Al activarlo hay que recalibrar el movimiento.</translation>
    </message>
    <message>
        <source>请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！</source>
        <translation>Ajustes avanz. pueden impedir calibrar. ¡Lea la ayuda antes!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>未连接到接收器，修改失败!</source>
        <translation>Receptor no conectado; cambio fallido.</translation>
    </message>
    <message>
        <source>校准中，请勿重复触发校准！</source>
        <translation>Calibrando, no vuelva a iniciar la calibración.</translation>
    </message>
    <message>
        <source>未检测到节点连接，更新失败!</source>
        <translation>Sin nodos conectados; actualización fallida.</translation>
    </message>
    <message>
        <source>未检测到节点连接！</source>
        <translation>¡No hay nodos conectados!</translation>
    </message>
    <message>
        <source>校准异常</source>
        <translation>Error de calibración</translation>
    </message>
    <message>
        <source>同步姿态和校准信息失败</source>
        <translation>Error al sincronizar pose y calibración</translation>
    </message>
    <message>
        <source>保存设置失败，将自动重试：</source>
        <translation>Error al guardar los ajustes; se reintentará automáticamente:</translation>
    </message>
    <message>
        <source>最近的设置更改未能保存，已经丢失：</source>
        <translation>No se pudieron guardar los últimos cambios de los ajustes y se han perdido:</translation>
    </message>
    <message>
        <source>校准时接收器已断开连接，请重新连接接收器后再校准</source>
        <translation>Se perdió el receptor durante la calibración; vuelva a conectarlo y calibre de nuevo</translation>
    </message>
    <message>
        <source>文件是空的，不是 glTF/VRM 文件</source>
        <translation>El archivo está vacío: no es un archivo glTF/VRM</translation>
    </message>
    <message>
        <source>这不是 glTF/VRM 文件</source>
        <translation>Este no es un archivo glTF/VRM</translation>
    </message>
    <message>
        <source>不导入 VRM 1.0 模型，请使用 VRM 0.x 模型</source>
        <translation>Los avatares VRM 1.0 no se importan; use un avatar VRM 0.x</translation>
    </message>
    <message>
        <source>接收器已断开，固件更新已中止，请重新插入接收器后再次更新</source>
        <translation>Se perdió el receptor: la actualización del firmware se detuvo. Vuelva a conectar el receptor y actualice de nuevo.</translation>
    </message>
    <message>
        <source>未连接节点数</source>
        <translation>Nodos no conectados</translation>
    </message>
    <message>
        <source>建议查看右侧帮助链接了解具体原因</source>
        <translation>consulte la ayuda de la derecha para conocer la causa</translation>
    </message>
    <message>
        <source>校准时以下节点已断开连接，请检查节点后再校准</source>
        <translation>Estos nodos se perdieron durante la calibración; revíselos y calibre de nuevo</translation>
    </message>
    <message>
        <source>跟踪器没有应答，操作已放弃</source>
        <translation>Ningún tracker respondió; se abandonó la operación</translation>
    </message>
    <message>
        <source>接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机</source>
        <translation>El receptor se desconectó y los trackers no pudieron reiniciarse. Estos trackers tienen el nuevo firmware; apáguelos y vuelva a encenderlos</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，已移开并新建日志</source>
        <translation>Un archivo de registro no era un archivo normal; se apartó y se inició un registro nuevo</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，且无法移开，此日志不再写入</source>
        <translation>Un archivo de registro no es un archivo normal y no se pudo apartar; este registro no se escribe</translation>
    </message>
    <message>
        <source>无法打开链接，请在浏览器中打开此地址</source>
        <translation>No se pudo abrir el enlace; abra esta dirección en un navegador</translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Pecho|Cintura siguen visor</translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation>Altura tobillo</translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation>Longitud esternón</translation>
    </message>
    <message>
        <source>脚长</source>
        <translation>Largo del pie</translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation>Altura pelvis</translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation>Separación piernas</translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation>Largo antebrazo</translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation>Largo pantorrilla</translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation>Altura cabeza-cuello</translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation>Escala de altura</translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation>Ancho hombros</translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation>Largo columna</translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation>Largo brazo</translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation>Largo muslo</translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation>Profundidad visor VR</translation>
    </message>
    <message>
        <source>缩放后身高</source>
        <translation>Altura escalada</translation>
    </message>
    <message>
        <source>骨架原始身高</source>
        <translation>Altura original</translation>
    </message>
    <message>
        <source>骨骼原始节点高度(cm)</source>
        <translation>Altura original de nodos (cm)</translation>
    </message>
    <message>
        <source>眼睛高度</source>
        <translation>Altura ojos</translation>
    </message>
    <message>
        <source>肩膀高度</source>
        <translation>Altura hombros</translation>
    </message>
    <message>
        <source>鸠尾高度</source>
        <translation>Altura xifoides</translation>
    </message>
    <message>
        <source>胯部高度</source>
        <translation>Altura cadera</translation>
    </message>
    <message>
        <source>尾骨高度</source>
        <translation>Altura coxis</translation>
    </message>
    <message>
        <source>膝盖高度</source>
        <translation>Altura rodilla</translation>
    </message>
    <message>
        <source>VR自动身高</source>
        <translation>Altura automática VR</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>此文件夹中的 Tarvix 已在运行（或正在退出）。
请使用已打开的窗口，或等它退出后再启动。
文件夹：%1</source>
        <translation>Tarvix ya se está ejecutando en esta carpeta (o aún se está cerrando).
Use su ventana o vuelva a iniciarlo cuando haya terminado.
Carpeta: %1</translation>
    </message>
</context>
</TS>
