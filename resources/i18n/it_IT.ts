<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation>In attesa di connessione</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Connessione…</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connesso</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>Disconnesso</translation>
    </message>
    <message>
        <source>可连接</source>
        <translation>Disponibile</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>Errore di connessione</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>电池</source>
        <translation>Batteria</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Segnale</translation>
    </message>
    <message>
        <source>磁场</source>
        <translation>Magn.</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Stato</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Spegni</translation>
    </message>
    <message>
        <source>动捕模式</source>
        <translation>Modalità di cattura</translation>
    </message>
    <message>
        <source>日志窗口</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Impost. avanzate</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>Carica config.</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>Esporta config.</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>Guida</translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation>Calibrazione generale</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibrazione</translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation>Calibrazione avanzata</translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation>6 assi</translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation>Antimagnetica</translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation>Smussatura</translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation>Calibrazione simmetrica</translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation>IK suolo</translation>
    </message>
    <message>
        <source>脚底</source>
        <translation>Piedi</translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation>Spalle</translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation>Nodi a 6 assi</translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation>Azzera imbardata</translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation>Salta attesa</translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation>Posizione e angolo visore</translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation>Antiscivolo piedi</translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation>IK collisione suolo</translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation>Riorienta auto</translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation>Soglia riorient.</translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation>Soglia di rilevamento</translation>
    </message>
    <message>
        <source>40 </source>
        <translation>40 </translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Petto|Vita seguono visore</translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation>Nodi `SteamVR`</translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation>Nascondi spenti</translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation>Unisci nodi gambe</translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation>Diagnosi posizione</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation>Distanza della copia</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation>Altezza suolo virtuale</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>AI引擎</source>
        <translation>Motore IA</translation>
    </message>
    <message>
        <source>「原地行走 &amp; 替换位置」功能</source>
        <translation>「Passo sul posto &amp; Scambio pos.」</translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation>Passo sul posto</translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation>Tapis virtuale</translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation>Velocità costante</translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation>Levetta</translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation>Molt. passo</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation>Scambio ctrl</translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation>Controller sx</translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation>Controller dx</translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation>Ricentra braccia</translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation>Scambia pos. ctrl</translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation>Doppio tocco vita</translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation>Doppio tocco petto</translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation>Buffer fotogrammi</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Specchio sx-dx</translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation>Ricentra</translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation>Intervallo reset</translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation>Blocca spostamento</translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation>Blocca altezza</translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation>Offset pos. (m)</translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation>Imbardata (°)</translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation>Fissa posa</translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation>Uscita VMC</translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation>Porta VMC</translation>
    </message>
    <message>
        <source>VMC 缩放</source>
        <translation>Scala VMC</translation>
    </message>
    <message>
        <source>1.000</source>
        <translation>1.000</translation>
    </message>
    <message>
        <source>VR 输出</source>
        <translation>Uscita VR</translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation>Registrazione</translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <source>根动画</source>
        <translation>Animazione radice</translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation>Aggiungi posa T</translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation>Carica offline</translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation>Fotogrammi totali</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation>Vai al fotogramma</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Velocità</translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation>Compensazione coscia</translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation>Compensazione polpaccio</translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation>Spalla &amp; IK</translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation>Regolazione manuale scheletro</translation>
    </message>
    <message>
        <source>骨架导入</source>
        <translation>Importa scheletro</translation>
    </message>
    <message>
        <source>应用导入骨架</source>
        <translation>Applica scheletro importato</translation>
    </message>
    <message>
        <source>显示骨架提示窗</source>
        <translation>Mostra guida scheletro</translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation>Impostazioni hardware</translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation>Firmware dei tracker</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>Attuale</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation>Disponibile</translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation>Aggiorna</translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation>Avanzamento</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>接收器固件更新</source>
        <translation>Firmware ricevitore</translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation>Calibrazione tracker</translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation>Calibra giroscopio</translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation>Calibra magnetometro</translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation>Calib. magn. semplice</translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation>Canale di comunicazione</translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation>Reimposta canale</translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation>Canale di comunicazione 1</translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation>RGB tracker</translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation>Può ridurre l&apos;autonomia</translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation>Aggiorna RGB</translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation>Antimagnetico</translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation>Riduce la portata</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>Potenza TX</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Impostazioni di sistema</translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation>Diagnostica dati</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Avvia registrazione</translation>
    </message>
    <message>
        <source>系统语言</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Scegli lingua</translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation>Colore tema</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>Scegli tema</translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation>Scorciatoie</translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation>Calibrazione imbardata VR</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Calibrazione movimento</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Calibr. movimento avanzata</translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation>Passo sul posto VR</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>3D渲染</source>
        <translation>Rendering 3D</translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation>Barra del titolo di sistema</translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation>Forza reinstallazione driver SteamVR</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>Installa driver</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Aggiornamento</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>Nuova versione</translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation>Cerca aggiornamenti</translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation>Parametri</translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation>Scheletro</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Configurazione</translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation>Clic per impostare</translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation>Premere un tasto</translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation>Trascina qui il file</translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>Nodo</translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation>Batteria</translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation>Qualità</translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation>Segnale ricevuto</translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation>Segnale passivo</translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation>Campo magn. relativo</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>Accelerazione</translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation>Giroscopio</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Ferma</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Ferma registrazione</translation>
    </message>
    <message>
        <source>重新录制</source>
        <translation>Registra di nuovo</translation>
    </message>
    <message>
        <source>结束记录</source>
        <translation>Termina registrazione</translation>
    </message>
    <message>
        <source>打开设置文件</source>
        <translation>Apri impostazioni</translation>
    </message>
    <message>
        <source>打开录制文件</source>
        <translation>Apri registrazione</translation>
    </message>
    <message>
        <source>保存录制文件</source>
        <translation>Salva registrazione</translation>
    </message>
    <message>
        <source>点击展开查看</source>
        <translation>Clic per espandere</translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Calcolo auto in calibrazione</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Compensazione rotazione</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Compensazione laterale</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Compensazione altezza</translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation>Angolo predef.</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervallo lineare</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Applica compensazione</translation>
    </message>
</context>
<context>
    <name>capP_o</name>
    <message>
        <source>合掌约束</source>
        <translation>Vincolo palmi</translation>
    </message>
    <message>
        <source>合掌约束幅度</source>
        <translation>Ampiezza vincolo palmi</translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation>Vincolo A-Pose</translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation>Ampiezza vincolo A-Pose</translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation>Correzione petto VR</translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation>Vincolo inclinazione testa</translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation>Vincolo inclinazione petto-vita</translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation>Flessibilità vita</translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation>IK orizzontale</translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation>Angolo flessione gamba</translation>
    </message>
    <message>
        <source>纵向 IK</source>
        <translation>IK verticale</translation>
    </message>
    <message>
        <source>IK 权重</source>
        <translation>Peso IK</translation>
    </message>
    <message>
        <source>前后联动</source>
        <translation>Legame avanti-indietro</translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation>Sensib. spalla avanti-indietro</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervallo lineare</translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation>Legame su-giù</translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation>Sensib. spalla su-giù</translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation>Vincolo caviglia</translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation>Legame spalle</translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Calcolo auto in calibrazione</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Compensazione rotazione</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Compensazione laterale</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Compensazione altezza</translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation>Angolo predef.</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervallo lineare</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Applica compensazione</translation>
    </message>
</context>
<context>
    <name>code</name>
    <message>
        <source>Tarvix惯性动捕</source>
        <translation>Tarvix Motion capture inerziale</translation>
    </message>
    <message>
        <source>正在完成固件更新，完成后程序将自动关闭</source>
        <translation>Completamento dell&apos;aggiornamento del firmware; il programma si chiuderà al termine</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>File %1</translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>腰部</source>
        <translation>Vita</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Coscia sx</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Coscia dx</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Polpaccio sx</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Polpaccio dx</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>Piede sx</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>Piede dx</translation>
    </message>
    <message>
        <source>胸部</source>
        <translation>Petto</translation>
    </message>
    <message>
        <source>头部</source>
        <translation>Testa</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Braccio sx</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Braccio dx</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Avambraccio sx</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Avambraccio dx</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>Mano sx</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>Mano dx</translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation>Lingua cambiata: parte dell&apos;interfaccia richiede il riavvio del programma!</translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation>Calibrazione: tenere fermi i tracker ~8 s. Muoverli la fa fallire!</translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation>Raccolta dati, circa 6 secondi!</translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation>Calibrazione non riuscita: errore di comunicazione!</translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation>Movimento o vibrazione su alcuni nodi: calibrazione non riuscita!</translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation>Calibrazione giroscopio completata!</translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation>Vecchio driver rimosso!</translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation>Installazione driver non riuscita, verificare
1. che SteamVR sia chiuso
2. che il disco non sia pieno
Poi è possibile forzare la reinstallazione nelle impostazioni!</translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation>Driver installato
Riavviare SteamVR per applicarlo!</translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation>Errore nel controllo del driver SteamVR!</translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation>SteamVR non ha una cartella driver; driver non installato</translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation>Installazione non rilevata, driver saltato; è possibile installarlo a mano</translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation>Driver non rilevato, prima installazione</translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation>Installazione forzata del driver</translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation>Driver rilevato</translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation>Nuova versione del driver, verrà aggiornato</translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation>Scorciatoia duplicata!</translation>
    </message>
    <message>
        <source>快捷键注册失败：</source>
        <translation>Registrazione scorciatoia non riuscita: </translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>Attenzione!</translation>
    </message>
    <message>
        <source>修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!</source>
        <translation>Canale rischioso: leggere la guida, cliccare più volte per sbloccare!</translation>
    </message>
    <message>
        <source>剩余次数:</source>
        <translation>Tentativi rimasti:</translation>
    </message>
    <message>
        <source>当前通信频道是默认频道，无需修改!</source>
        <translation>Il canale attuale è quello predefinito, nessuna modifica necessaria!</translation>
    </message>
    <message>
        <source>当前通信频道已是频道1，无需修改!</source>
        <translation>Il canale attuale è già il canale 1, nessuna modifica necessaria!</translation>
    </message>
    <message>
        <source>频道检测失败，请重试!</source>
        <translation>Rilevamento canale non riuscito, riprovare!</translation>
    </message>
    <message>
        <source>修改通信频道成功!</source>
        <translation>Canale modificato!</translation>
    </message>
    <message>
        <source>检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!</source>
        <translation>Solo alcuni nodi sono connessi. Il canale dei nodi non connessi non è stato modificato: non potranno connettersi finché il canale non viene reimpostato!</translation>
    </message>
    <message>
        <source>修改通信频道失败，建议查看右侧帮助链接，重置频道！</source>
        <translation>Modifica canale non riuscita: consultare la guida a destra e reimpostare il canale!</translation>
    </message>
    <message>
        <source>3D 渲染已开启，重启生效</source>
        <translation>Rendering 3D attivato, effettivo al riavvio</translation>
    </message>
    <message>
        <source>3D 渲染已关闭，重启生效</source>
        <translation>Rendering 3D disattivato, effettivo al riavvio</translation>
    </message>
    <message>
        <source>系统标题栏启动，重启生效</source>
        <translation>Barra del titolo di sistema attivata, effettiva al riavvio</translation>
    </message>
    <message>
        <source>系统标题栏关闭，重启生效</source>
        <translation>Barra del titolo di sistema disattivata, effettiva al riavvio</translation>
    </message>
    <message>
        <source>固件文件解析异常</source>
        <translation>Errore di lettura del file firmware</translation>
    </message>
    <message>
        <source>异常错误</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>以下节点更新失败，请重新更新</source>
        <translation>Aggiornamento non riuscito per questi nodi, ripetere</translation>
    </message>
    <message>
        <source>接收器更新失败，请重新更新</source>
        <translation>Aggiornamento ricevitore non riuscito, riprovare</translation>
    </message>
    <message>
        <source>已取消更新！</source>
        <translation>Aggiornamento annullato!</translation>
    </message>
    <message>
        <source>固件更新成功，新固件版本是</source>
        <translation>Firmware aggiornato, nuova versione</translation>
    </message>
    <message>
        <source>以下节点已更新完成，跟踪器将在10秒后自动重启。</source>
        <translation>Questi nodi sono aggiornati; i tracker si riavvieranno tra 10 secondi</translation>
    </message>
    <message>
        <source>重新插拔接收器生效。</source>
        <translation>Ricollegare il ricevitore per applicare.</translation>
    </message>
    <message>
        <source>未连接到接收器，更新失败!</source>
        <translation>Ricevitore non connesso, aggiornamento non riuscito!</translation>
    </message>
    <message>
        <source>更新RGB完成，如未生效，请再次更新！</source>
        <translation>RGB aggiornato; se non ha effetto, ripetere!</translation>
    </message>
    <message>
        <source>LED颜色设置失败</source>
        <translation>Impostazione colore LED non riuscita</translation>
    </message>
    <message>
        <source>一次最多只能校准 8 个节点！</source>
        <translation>Massimo 8 nodi per calibrazione!</translation>
    </message>
    <message>
        <source>
其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮</source>
        <translation>
Spegnere i nodi fuori dalla custodia! Spegnere tutto, poi accendere quelli nella custodia</translation>
    </message>
    <message>
        <source>请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个</source>
        <translation>Mettere i tracker connessi nella custodia di ricarica come in figura, contatti verso l&apos;alto, lasciando un foro tra l&apos;uno e l&apos;altro, massimo 8 alla volta</translation>
    </message>
    <message>
        <source>部分开启得节点方向不一致，请检查！</source>
        <translation>Alcuni nodi accesi hanno orientamento diverso, controllare!</translation>
    </message>
    <message>
        <source>节点朝向不一致，请检查后再校准</source>
        <translation>Orientamento dei nodi diverso, controllare prima di calibrare</translation>
    </message>
    <message>
        <source>音频设备初始化失败</source>
        <translation>Inizializzazione audio non riuscita</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！</source>
        <translation>Calibrazione: custodia lontana da portatili, altoparlanti, ventole e altre fonti magnetiche; al suono, tenerla in mano e disegnare un 8 in aria!</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！</source>
        <translation>Calibrazione: custodia lontana da portatili, altoparlanti, ventole e altre fonti magnetiche, ruotarla come nel video!</translation>
    </message>
    <message>
        <source>请将手持</source>
        <translation>Tenere in mano</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Tempo rimasto</translation>
    </message>
    <message>
        <source>磁场校准完成！</source>
        <translation>Calibrazione magnetica completata!</translation>
    </message>
    <message>
        <source>以下节点磁场数据不足：</source>
        <translation>Dati magnetici insufficienti per: </translation>
    </message>
    <message>
        <source>请将充电盒顶部商标向上，水平旋转两圈</source>
        <translation>Logo in alto, ruotare la custodia in orizzontale per due giri</translation>
    </message>
    <message>
        <source>请将充电盒翻转180度，顶部商标向下，水平旋转两圈</source>
        <translation>Capovolgere la custodia di 180°, logo in basso, e ruotarla in orizzontale per due giri</translation>
    </message>
    <message>
        <source>请将充电盒先后旋转90度，正面开口向上，水平旋转两圈</source>
        <translation>Inclinare la custodia di 90° all&apos;indietro, apertura in alto, e ruotarla in orizzontale per due giri</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向上，水平旋转两圈</source>
        <translation>Ruotare la custodia di 90° a destra, porta di ricarica in alto, e ruotarla in orizzontale per due giri</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，正面开口向下，水平旋转两圈</source>
        <translation>Ruotare la custodia di 90° a destra, apertura in basso, e ruotarla in orizzontale per due giri</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向下，水平旋转两圈</source>
        <translation>Ruotare la custodia di 90° a destra, porta di ricarica in basso, e ruotarla in orizzontale per due giri</translation>
    </message>
    <message>
        <source>加载失败，错误码:</source>
        <translation>Caricamento non riuscito, codice:</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Calibrazione movimento</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Calibrazione movimento avanzata</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibrazione</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Avvia calibrazione</translation>
    </message>
    <message>
        <source>未知异常</source>
        <translation>Errore sconosciuto</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能</source>
        <translation>Sostituzione senza nodo acceso; disattivata</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法</source>
        <translation>Sostituzione attiva con originale acceso. Tocco errato? Vedere la guida</translation>
    </message>
    <message>
        <source>校准失败，腿上4个点位需要全部佩戴</source>
        <translation>Calibrazione non riuscita: indossare un tracker in tutte e 4 le posizioni delle gambe.</translation>
    </message>
    <message>
        <source>不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴</source>
        <translation>Modalità di calibrazione non valida: indossare tutti i tracker della modalità</translation>
    </message>
    <message>
        <source>没有检测到 `VR` 连接，开启 `VR` 输出选项无效</source>
        <translation>Nessun `VR` rilevato; uscita `VR` senza effetto</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动切换到模型：`no_foot`</source>
        <translation>Sensori ai piedi non rilevati, passaggio al modello: `no_foot`</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`</source>
        <translation>Sensori ai piedi non rilevati, attivazione di `Motore IA` e passaggio al modello: `no_foot`</translation>
    </message>
    <message>
        <source>头显当前高度获取异常，获取高度是</source>
        <translation>Errore lettura altezza visore, altezza letta</translation>
    </message>
    <message>
        <source>未检测到头显连接，自动切换模式为</source>
        <translation>Visore non rilevato, passaggio alla modalità</translation>
    </message>
    <message>
        <source>请立即摆出apose，并尽可能保持完全静止！！！</source>
        <translation>Mettersi subito in A-pose e restare completamente fermi!!!</translation>
    </message>
    <message>
        <source>信号质量较差，退出校准</source>
        <translation>Segnale scarso, calibrazione interrotta</translation>
    </message>
    <message>
        <source>以下节点发送校准数据失败, 请重新校准</source>
        <translation>Questi nodi non hanno inviato i dati di calibrazione, ricalibrare</translation>
    </message>
    <message>
        <source>以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常</source>
        <translation>Il giroscopio di questi nodi potrebbe richiedere calibrazione, o il corpo si è mosso durante la calibrazione</translation>
    </message>
    <message>
        <source>请摆出如图所示姿势并保持，倒计时后开始记录</source>
        <translation>Assumere la posa in figura e mantenerla; la registrazione parte dopo il conto alla rovescia</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Avvia registrazione</translation>
    </message>
    <message>
        <source>计算身高</source>
        <translation>Calcola altezza</translation>
    </message>
    <message>
        <source>如差异较大请校准头显高度</source>
        <translation>Se la differenza è grande, calibrare l&apos;altezza del visore</translation>
    </message>
    <message>
        <source>身高差异较大，请确认是否符合预期，头显测量身高</source>
        <translation>Grande differenza di altezza, verificare. Altezza misurata dal visore</translation>
    </message>
    <message>
        <source>设置身高</source>
        <translation>Altezza impostata</translation>
    </message>
    <message>
        <source>磁场变化较大</source>
        <translation>Forte variazione magnetica</translation>
    </message>
    <message>
        <source>上半身磁场差异较大</source>
        <translation>Forte differenza magnetica nella parte superiore</translation>
    </message>
    <message>
        <source>下半身磁场差异较大</source>
        <translation>Forte differenza magnetica nella parte inferiore</translation>
    </message>
    <message>
        <source>校准完成</source>
        <translation>Calibrazione completata</translation>
    </message>
    <message>
        <source>磁场检测不稳定，可能影响动捕效果，建议检查</source>
        <translation>Campo magnetico instabile, può influire sulla cattura; controllare</translation>
    </message>
    <message>
        <source>未连接到接收器</source>
        <translation>Ricevitore non connesso</translation>
    </message>
    <message>
        <source>请等待连接稳定后重试，剩余时间:</source>
        <translation>Attendere che la connessione si stabilizzi e riprovare, tempo rimasto:</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>部分节点固件版本较低，请更新固件，要求最低版本是:</source>
        <translation>Firmware vecchio su alcuni nodi, aggiornarlo. Versione minima:</translation>
    </message>
    <message>
        <source>未检测到`Steamvr`启动</source>
        <translation>`Steamvr` non rilevato</translation>
    </message>
    <message>
        <source>未进行动作校准</source>
        <translation>Nessuna calibrazione movimento</translation>
    </message>
    <message>
        <source>未检测到动作校准！</source>
        <translation>Nessuna calibrazione movimento rilevata!</translation>
    </message>
    <message>
        <source>所选路径不存在</source>
        <translation>Il percorso scelto non esiste</translation>
    </message>
    <message>
        <source>开始导出</source>
        <translation>Esportazione avviata</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Esportazione riuscita!</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>Esportazione non riuscita!</translation>
    </message>
    <message>
        <source>六轴开关改变，需要重新完成动作校准！</source>
        <translation>Modalità 6 assi cambiata, ricalibrare!</translation>
    </message>
    <message>
        <source>需要重启 SteamVR 后配置生效！</source>
        <translation>Riavviare SteamVR per applicare!</translation>
    </message>
    <message>
        <source>开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。</source>
        <translation>Questa funzione può interferire con lo streaming di VirtualDesktop. Vedere la guida a destra.</translation>
    </message>
    <message>
        <source>SteamVR 驱动开关文件写入失败</source>
        <translation>Impossibile scrivere il file di attivazione del driver SteamVR</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>Porta occupata</translation>
    </message>
    <message>
        <source>IO连接错误</source>
        <translation>Errore di connessione I/O</translation>
    </message>
    <message>
        <source>没有合适的端口</source>
        <translation>Nessuna porta adatta</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Errore sconosciuto</translation>
    </message>
    <message>
        <source>已连接！</source>
        <translation>Connesso!</translation>
    </message>
    <message>
        <source>连接成功!</source>
        <translation>Connessione riuscita!</translation>
    </message>
    <message>
        <source>连接接收器异常</source>
        <translation>Errore di connessione al ricevitore</translation>
    </message>
    <message>
        <source>检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！</source>
        <translation>`com0com` è installato: disinstallarlo, altrimenti Tarvix non può connettersi al ricevitore né ricevere segnali!</translation>
    </message>
    <message>
        <source>tarvix steamvr 插件异常，无法找到空间坐标系</source>
        <translation>Errore plugin SteamVR di Tarvix: sistema di coordinate non trovato</translation>
    </message>
    <message>
        <source>内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！</source>
        <translation>Creazione del canale interno non riuscita: verificare che non ci siano più `tarvix` aperti o processi rimasti da una chiusura precedente!</translation>
    </message>
    <message>
        <source>接收器已断开连接</source>
        <translation>Ricevitore disconnesso</translation>
    </message>
    <message>
        <source>检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准</source>
        <translation>Nuovo scheletro rilevato e importato, dettagli in Importa scheletro! Ricalibrare il movimento</translation>
    </message>
    <message>
        <source>同步传感器配置出错，考虑USB连接问题！</source>
        <translation>Errore di sincronizzazione sensori, verificare la connessione USB!</translation>
    </message>
    <message>
        <source>同步传感器配置失败，请重试</source>
        <translation>Sincronizzazione sensori non riuscita, riprovare</translation>
    </message>
    <message>
        <source>抗磁算法已修改，建议重新进行动作校准</source>
        <translation>Algoritmo antimagnetico modificato, si consiglia di ricalibrare</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>Impossibile creare la cartella: </translation>
    </message>
    <message>
        <source>加载设置成功：</source>
        <translation>Impostazioni caricate:</translation>
    </message>
    <message>
        <source>导入设置错误：</source>
        <translation>Errore importazione:</translation>
    </message>
    <message>
        <source>导出设置成功：</source>
        <translation>Impostazioni esportate:</translation>
    </message>
    <message>
        <source>导出设置失败：</source>
        <translation>Errore esportazione:</translation>
    </message>
    <message>
        <source>已恢复默认设置</source>
        <translation>Impostazioni predefinite ripristinate</translation>
    </message>
    <message>
        <source>导入骨架信息</source>
        <translation>Importa scheletro</translation>
    </message>
    <message>
        <source>腰胯到大腿根部</source>
        <translation>Bacino-radice coscia</translation>
    </message>
    <message>
        <source>第一段脊柱</source>
        <translation>Primo tratto colonna</translation>
    </message>
    <message>
        <source>第二段脊柱</source>
        <translation>Secondo tratto colonna</translation>
    </message>
    <message>
        <source>第三段脊柱</source>
        <translation>Terzo tratto colonna</translation>
    </message>
    <message>
        <source>上胸长度</source>
        <translation>Lunghezza petto superiore</translation>
    </message>
    <message>
        <source>颈部长度</source>
        <translation>Lunghezza collo</translation>
    </message>
    <message>
        <source>肩宽</source>
        <translation>Larghezza spalle</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Coscia sinistra</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Coscia destra</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Polpaccio sinistro</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Polpaccio destro</translation>
    </message>
    <message>
        <source>左脚长</source>
        <translation>Lunghezza piede sinistro</translation>
    </message>
    <message>
        <source>右脚长</source>
        <translation>Lunghezza piede destro</translation>
    </message>
    <message>
        <source>脚部数据未配置，将采用标准模型脚部信息</source>
        <translation>Dati dei piedi assenti, uso dei piedi del modello standard</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Braccio sinistro</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Braccio destro</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Avambraccio sinistro</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Avambraccio destro</translation>
    </message>
    <message>
        <source>估算模型总高度</source>
        <translation>Altezza totale stimata</translation>
    </message>
    <message>
        <source>骨骼数据无效，未导入</source>
        <translation>Dati scheletro non validi, non importati</translation>
    </message>
    <message>
        <source>开始解析</source>
        <translation>Analisi</translation>
    </message>
    <message>
        <source>导入骨骼出现异常</source>
        <translation>Errore importazione scheletro</translation>
    </message>
    <message>
        <source>导入骨架成功，自动应用骨架数据</source>
        <translation>Scheletro importato e applicato</translation>
    </message>
    <message>
        <source>请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准</source>
        <translation>Non inclinarsi, gambe dritte davanti, braccia simmetriche; la calibrazione inizia tra 3 secondi.</translation>
    </message>
    <message>
        <source>开始航向校准，请保持静止</source>
        <translation>Calibrazione imbardata, restare fermi</translation>
    </message>
    <message>
        <source>头显侧歪角度</source>
        <translation>Inclinazione visore</translation>
    </message>
    <message>
        <source>绑带侧歪角度</source>
        <translation>Inclinazione cinghia</translation>
    </message>
    <message>
        <source>以下节点检测到绑带侧歪，已完成纠正</source>
        <translation>Cinghia inclinata corretta su questi nodi</translation>
    </message>
    <message>
        <source>VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显</source>
        <translation>Visore troppo inclinato, calibrazione imbardata non riuscita. Raddrizzarlo</translation>
    </message>
    <message>
        <source>朝向错误，跳过校准</source>
        <translation>Orientamento errato; calibrazione saltata</translation>
    </message>
    <message>
        <source>校准异常！</source>
        <translation>Errore di calibrazione!</translation>
    </message>
    <message>
        <source>广播端口已启动</source>
        <translation>Porta broadcast avviata</translation>
    </message>
    <message>
        <source>广播端口启动失败</source>
        <translation>Avvio porta broadcast non riuscito</translation>
    </message>
    <message>
        <source>广播端口已被关闭</source>
        <translation>Porta broadcast chiusa</translation>
    </message>
    <message>
        <source>请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！</source>
        <translation>Nota: il motore `AI` è in `Beta` e può essere instabile. Dopo l&apos;attivazione occorre ricalibrare il movimento!</translation>
    </message>
    <message>
        <source>请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！</source>
        <translation>Impost. avanzate: rischio per la calibrazione. Leggere la guida prima!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>未连接到接收器，修改失败!</source>
        <translation>Ricevitore non connesso, modifica non riuscita!</translation>
    </message>
    <message>
        <source>校准中，请勿重复触发校准！</source>
        <translation>Calibrazione in corso, non riavviarla!</translation>
    </message>
    <message>
        <source>未检测到节点连接，更新失败!</source>
        <translation>Nessun nodo connesso, aggiornamento non riuscito!</translation>
    </message>
    <message>
        <source>未检测到节点连接！</source>
        <translation>Nessun nodo connesso!</translation>
    </message>
    <message>
        <source>校准异常</source>
        <translation>Errore di calibrazione</translation>
    </message>
    <message>
        <source>同步姿态和校准信息失败</source>
        <translation>Sincronizzazione posa e calibrazione non riuscita</translation>
    </message>
    <message>
        <source>保存设置失败，将自动重试：</source>
        <translation>Salvataggio delle impostazioni non riuscito; nuovo tentativo automatico:</translation>
    </message>
    <message>
        <source>最近的设置更改未能保存，已经丢失：</source>
        <translation>Impossibile salvare le ultime modifiche alle impostazioni, che sono andate perse:</translation>
    </message>
    <message>
        <source>校准时接收器已断开连接，请重新连接接收器后再校准</source>
        <translation>Il ricevitore è stato scollegato durante la calibrazione; ricollegalo e poi calibra di nuovo</translation>
    </message>
    <message>
        <source>文件是空的，不是 glTF/VRM 文件</source>
        <translation>Il file è vuoto: non è un file glTF/VRM</translation>
    </message>
    <message>
        <source>这不是 glTF/VRM 文件</source>
        <translation>Questo non è un file glTF/VRM</translation>
    </message>
    <message>
        <source>不导入 VRM 1.0 模型，请使用 VRM 0.x 模型</source>
        <translation>Gli avatar VRM 1.0 non vengono importati; usa un avatar VRM 0.x</translation>
    </message>
    <message>
        <source>接收器已断开，固件更新已中止，请重新插入接收器后再次更新</source>
        <translation>Ricevitore scollegato: aggiornamento del firmware interrotto. Ricollegare il ricevitore e aggiornare di nuovo.</translation>
    </message>
    <message>
        <source>未连接节点数</source>
        <translation>Nodi non connessi</translation>
    </message>
    <message>
        <source>建议查看右侧帮助链接了解具体原因</source>
        <translation>consultare la guida a destra per la causa</translation>
    </message>
    <message>
        <source>校准时以下节点已断开连接，请检查节点后再校准</source>
        <translation>Questi nodi sono stati scollegati durante la calibrazione; controllali e poi calibra di nuovo</translation>
    </message>
    <message>
        <source>跟踪器没有应答，操作已放弃</source>
        <translation>Nessun tracker ha risposto; l&apos;operazione è stata abbandonata</translation>
    </message>
    <message>
        <source>接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机</source>
        <translation>Il ricevitore è stato scollegato, i tracker non si sono riavviati. Questi tracker hanno il nuovo firmware; spegnili e riaccendili</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，已移开并新建日志</source>
        <translation>Un file di registro non era un file normale; è stato spostato e iniziato un nuovo registro</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，且无法移开，此日志不再写入</source>
        <translation>Un file di registro non è un file normale e non è stato possibile spostarlo; questo registro non viene scritto</translation>
    </message>
    <message>
        <source>无法打开链接，请在浏览器中打开此地址</source>
        <translation>Impossibile aprire il collegamento; apri questo indirizzo in un browser</translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Petto|Vita seguono visore</translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation>Altezza caviglia</translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation>Lunghezza sterno</translation>
    </message>
    <message>
        <source>脚长</source>
        <translation>Lunghezza piede</translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation>Altezza bacino</translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation>Distanza gambe</translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation>Lunghezza avambraccio</translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation>Lunghezza polpaccio</translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation>Altezza testa-collo</translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation>Scala altezza</translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation>Larghezza spalle</translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation>Lunghezza colonna</translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation>Lunghezza braccio</translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation>Lunghezza coscia</translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation>Profondità visore VR</translation>
    </message>
    <message>
        <source>缩放后身高</source>
        <translation>Altezza scalata</translation>
    </message>
    <message>
        <source>骨架原始身高</source>
        <translation>Altezza originale</translation>
    </message>
    <message>
        <source>骨骼原始节点高度(cm)</source>
        <translation>Altezza originale nodi (cm)</translation>
    </message>
    <message>
        <source>眼睛高度</source>
        <translation>Altezza occhi</translation>
    </message>
    <message>
        <source>肩膀高度</source>
        <translation>Altezza spalle</translation>
    </message>
    <message>
        <source>鸠尾高度</source>
        <translation>Altezza xifoide</translation>
    </message>
    <message>
        <source>胯部高度</source>
        <translation>Altezza anca</translation>
    </message>
    <message>
        <source>尾骨高度</source>
        <translation>Altezza coccige</translation>
    </message>
    <message>
        <source>膝盖高度</source>
        <translation>Altezza ginocchio</translation>
    </message>
    <message>
        <source>VR自动身高</source>
        <translation>Altezza automatica VR</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>此文件夹中的 Tarvix 已在运行（或正在退出）。
请使用已打开的窗口，或等它退出后再启动。
文件夹：%1</source>
        <translation>Tarvix è già in esecuzione in questa cartella (o si sta ancora chiudendo).
Usa la sua finestra oppure avvialo di nuovo quando sarà terminato.
Cartella: %1</translation>
    </message>
</context>
</TS>
