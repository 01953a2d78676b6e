<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation>Warte auf Verb.</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Verbinde</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>可连接</source>
        <translation>Verbindbar</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>电池</source>
        <translation>Akku</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>磁场</source>
        <translation>Magnetfeld</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Ausschalten</translation>
    </message>
    <message>
        <source>动捕模式</source>
        <translation>Mocap-Modus</translation>
    </message>
    <message>
        <source>日志窗口</source>
        <translation>Log-Fenster</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>Konfig laden</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>Konfig exportieren</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>Hilfedokumentation</translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation>Allg. Kalibrierung</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation>Erw. Kalibrierung</translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation>6-Achsen</translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation>Antimagnet</translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation>Symmetr. Kalibrierung</translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation>Boden-IK</translation>
    </message>
    <message>
        <source>脚底</source>
        <translation>Füße</translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation>Schultern</translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation>6-Achsen-Knoten</translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation>Yaw-Reset</translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation>Ohne Warten</translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation>Headset-Position und -Winkel</translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation>Fußrutsch-Schutz</translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation>Bodenkollisions-IK</translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation>Auto-Reset</translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation>Reset-Schwelle</translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation>Reset-Erkennungsschwelle</translation>
    </message>
    <message>
        <source>40 </source>
        <translation>40 </translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Brust|Hüfte folgt HMD</translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation>`SteamVR`-Knoten wählen</translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation>Aus: verbergen</translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation>Beinknoten vereinen</translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation>Positionsdiagnose</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation>Abstand Skelettkopie</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation>Virt. Bodenhöhe</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>AI引擎</source>
        <translation>KI-Engine</translation>
    </message>
    <message>
        <source>「原地行走 &amp; 替换位置」功能</source>
        <translation>「Gehen am Ort &amp; Pos.-Tausch」</translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation>Gehen am Ort</translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation>Virtuelles Laufband</translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation>Konst. Tempo</translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation>Stick-Bewegung</translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation>Gehfaktor</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation>Ctrl-Tausch</translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation>Ctrl links</translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation>Ctrl rechts</translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation>Arm-Yaw-Reset</translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation>Controller-Pos. ersetzen</translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation>Doppeltipp Hüfte</translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation>Doppeltipp Brust</translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation>Bildpuffer</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Spiegeln L-R</translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation>Null setzen</translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation>Reset-Intervall</translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation>Position sperren</translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation>Höhe sperren</translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation>Pos.-Versatz (m)</translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation>Yaw-Winkel (°)</translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation>Einfrieren</translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation>VMC-Ausgabe</translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation>VMC-Port</translation>
    </message>
    <message>
        <source>VMC 缩放</source>
        <translation>VMC-Skalierung</translation>
    </message>
    <message>
        <source>1.000</source>
        <translation>1.000</translation>
    </message>
    <message>
        <source>VR 输出</source>
        <translation>VR-Ausgabe</translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>根动画</source>
        <translation>Root-Anim.</translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation>Mit T-Pose</translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation>Offline laden</translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation>Frames gesamt</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation>Zu Frame</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>Schleife</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation>Oberschenkel-Ausgleich</translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation>Unterschenkel-Ausgleich</translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation>Schulter &amp; IK</translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation>Skelett manuell anpassen</translation>
    </message>
    <message>
        <source>骨架导入</source>
        <translation>Skelett-Import</translation>
    </message>
    <message>
        <source>应用导入骨架</source>
        <translation>Importiertes Skelett anwenden</translation>
    </message>
    <message>
        <source>显示骨架提示窗</source>
        <translation>Skelett-Hinweisfenster zeigen</translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation>Hardware-Einstellungen</translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation>Tracker-Firmware-Update</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>接收器固件更新</source>
        <translation>Empfänger-FW-Update</translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation>Tracker-Kalibrierung</translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation>Gyro-Kalibrierung</translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation>Magnetfeld-Kalibr.</translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation>Einf. Magnetfeld-Kal.</translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation>Funkkanal</translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation>Kanal zurücksetzen</translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation>Funkkanal 1</translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation>Tracker-RGB</translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation>Kann Akkulaufzeit verkürzen</translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation>RGB aktualisieren</translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation>Antimagnet-Stärke</translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation>Verringert die Reichweite</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>Sendeleistung</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Systemeinstellungen</translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation>Diagnose-Aufzeichnung</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Aufzeichnen</translation>
    </message>
    <message>
        <source>系统语言</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Sprache wählen</translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation>Designfarbe</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>Design wählen</translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation>VR-Yaw-Kalibrierung</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Bewegungskalibrierung</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Erw. Bewegungskalibrierung</translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation>VR: Gehen am Ort</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>3D渲染</source>
        <translation>3D-Rendering</translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation>System-Titelleiste</translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation>SteamVR-Treiber neu installieren</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Software-Update</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>Neue Version</translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation>Update suchen</translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation>Mocap-Param.</translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation>Skelett</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Konfiguration</translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation>Klicken für Kürzel</translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation>Taste drücken für Kürzel</translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation>Datei hierher ziehen</translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>Knotenname</translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation>Akkustand</translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation>Funkqualität</translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation>Empfangssignal</translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation>Passives Signal</translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation>Rel. Magnetfeld</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>Beschleunigung</translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation>Gyroskop</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Aufnahme stoppen</translation>
    </message>
    <message>
        <source>重新录制</source>
        <translation>Neu aufnehmen</translation>
    </message>
    <message>
        <source>结束记录</source>
        <translation>Aufz. beenden</translation>
    </message>
    <message>
        <source>打开设置文件</source>
        <translation>Einstellungsdatei öffnen</translation>
    </message>
    <message>
        <source>打开录制文件</source>
        <translation>Aufn. öffnen</translation>
    </message>
    <message>
        <source>保存录制文件</source>
        <translation>Aufnahme speichern</translation>
    </message>
    <message>
        <source>点击展开查看</source>
        <translation>Zum Aufklappen klicken</translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Bei Kalibrierung autom. berechnen</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Drehausgleich</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Ausgleich Seitenneigung</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Höhenausgleich</translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation>Standardwinkel</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Linearbereich</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Ausgleich anwenden</translation>
    </message>
</context>
<context>
    <name>capP_o</name>
    <message>
        <source>合掌约束</source>
        <translation>Beschr. Handflächen</translation>
    </message>
    <message>
        <source>合掌约束幅度</source>
        <translation>Stärke Handflächen-Beschränkung</translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation>Beschr. A-Pose</translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation>Stärke Beschr. A-Pose</translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation>Brustkorrektur VR</translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation>Beschränkung Kopfneigung</translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation>Beschränkung Neigung Brust-Hüfte</translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation>Hüftflexibilität</translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation>Horizontale IK</translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation>Beugewinkel Bein</translation>
    </message>
    <message>
        <source>纵向 IK</source>
        <translation>Vertikale IK</translation>
    </message>
    <message>
        <source>IK 权重</source>
        <translation>IK-Gewicht</translation>
    </message>
    <message>
        <source>前后联动</source>
        <translation>Kopplung vor/zurück</translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation>Schulter vor/zurück Empfindl.</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Linearbereich</translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation>Kopplung auf/ab</translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation>Schulter auf/ab Empfindl.</translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation>Beschränkung Knöchel</translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation>Kopplung Schulter</translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Bei Kalibrierung autom. berechnen</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Drehausgleich</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Ausgleich Seitenneigung</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Höhenausgleich</translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation>Standardwinkel</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Linearbereich</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Ausgleich anwenden</translation>
    </message>
</context>
<context>
    <name>code</name>
    <message>
        <source>Tarvix惯性动捕</source>
        <translation>Tarvix Inertiale Bewegungserfassung</translation>
    </message>
    <message>
        <source>正在完成固件更新，完成后程序将自动关闭</source>
        <translation>Das Firmware-Update wird abgeschlossen; danach schließt sich das Programm</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>%1-Datei</translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>腰部</source>
        <translation>Hüfte</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Oberschenkel L</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Oberschenkel R</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Unterschenkel L</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Unterschenkel R</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>Fuß L</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>Fuß R</translation>
    </message>
    <message>
        <source>胸部</source>
        <translation>Brust</translation>
    </message>
    <message>
        <source>头部</source>
        <translation>Kopf</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Oberarm L</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Oberarm R</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Unterarm L</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Unterarm R</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>Hand L</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>Hand R</translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation>Sprache geändert; manche Teile der Oberfläche ändern sich erst nach einem Neustart!</translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation>Kalibrierung: alle Tracker ~8 s ruhig liegen lassen. Bewegung führt zum Abbruch!</translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation>Datenerfassung startet, dauert etwa 6 Sekunden!</translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation>Kalibrierung fehlgeschlagen, Kommunikationsfehler!</translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation>Bei einigen Knoten Bewegung oder Erschütterung erkannt, Kalibrierung fehlgeschlagen!</translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation>Gyroskop-Kalibrierung abgeschlossen!</translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation>Alter Treiber entfernt!</translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation>Treiberinstallation fehlgeschlagen, bitte prüfen
1. Ist SteamVR geschlossen?
2. Ist der Datenträger voll?
Danach können Sie den Treiber in den Einstellungen erzwungen neu installieren!</translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation>Treiberinstallation abgeschlossen
SteamVR muss neu gestartet werden!</translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation>Fehler bei der Prüfung der SteamVR-Treiberinstallation!</translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation>SteamVR hat keinen Treiberordner; Treiber nicht installiert</translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation>Keine Installation erkannt, Treiberinstallation übersprungen, manuelle Installation möglich</translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation>Kein Treiber erkannt, Erstinstallation des Treibers</translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation>Erzwungene Treiberinstallation gestartet</translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation>Treiber erkannt</translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation>Neue Treiberversion erkannt, wird aktualisiert</translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation>Doppeltes Tastenkürzel erkannt!</translation>
    </message>
    <message>
        <source>快捷键注册失败：</source>
        <translation>Tastenkürzel konnte nicht registriert werden: </translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>Warnung!</translation>
    </message>
    <message>
        <source>修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!</source>
        <translation>Kanal ändern ist riskant; Hilfe lesen, mehrfach klicken zum Entsperren!</translation>
    </message>
    <message>
        <source>剩余次数:</source>
        <translation>Verbleibend:</translation>
    </message>
    <message>
        <source>当前通信频道是默认频道，无需修改!</source>
        <translation>Der aktuelle Funkkanal ist der Standardkanal, keine Änderung nötig!</translation>
    </message>
    <message>
        <source>当前通信频道已是频道1，无需修改!</source>
        <translation>Der aktuelle Funkkanal ist bereits Kanal 1, keine Änderung nötig!</translation>
    </message>
    <message>
        <source>频道检测失败，请重试!</source>
        <translation>Kanalerkennung fehlgeschlagen, bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>修改通信频道成功!</source>
        <translation>Funkkanal erfolgreich geändert!</translation>
    </message>
    <message>
        <source>检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!</source>
        <translation>Nur ein Teil der Knoten ist verbunden. Der Funkkanal der nicht verbundenen Knoten wurde nicht geändert; sie verbinden sich erst nach einem Kanal-Reset!</translation>
    </message>
    <message>
        <source>修改通信频道失败，建议查看右侧帮助链接，重置频道！</source>
        <translation>Funkkanal konnte nicht geändert werden. Bitte den Hilfe-Link rechts lesen und den Kanal zurücksetzen!</translation>
    </message>
    <message>
        <source>3D 渲染已开启，重启生效</source>
        <translation>3D-Rendering an, wirkt nach Neustart</translation>
    </message>
    <message>
        <source>3D 渲染已关闭，重启生效</source>
        <translation>3D-Rendering aus, wirkt nach Neustart</translation>
    </message>
    <message>
        <source>系统标题栏启动，重启生效</source>
        <translation>System-Titelleiste an, wirkt nach Neustart</translation>
    </message>
    <message>
        <source>系统标题栏关闭，重启生效</source>
        <translation>System-Titelleiste aus, wirkt nach Neustart</translation>
    </message>
    <message>
        <source>固件文件解析异常</source>
        <translation>Fehler beim Lesen der Firmware-Datei</translation>
    </message>
    <message>
        <source>异常错误</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>以下节点更新失败，请重新更新</source>
        <translation>Update folgender Knoten fehlgeschlagen, bitte erneut aktualisieren</translation>
    </message>
    <message>
        <source>接收器更新失败，请重新更新</source>
        <translation>Empfänger-Update fehlgeschlagen, bitte erneut versuchen</translation>
    </message>
    <message>
        <source>已取消更新！</source>
        <translation>Update abgebrochen!</translation>
    </message>
    <message>
        <source>固件更新成功，新固件版本是</source>
        <translation>Firmware-Update erfolgreich, neue Version ist</translation>
    </message>
    <message>
        <source>以下节点已更新完成，跟踪器将在10秒后自动重启。</source>
        <translation>Folgende Knoten wurden aktualisiert; die Tracker starten in 10 Sekunden neu</translation>
    </message>
    <message>
        <source>重新插拔接收器生效。</source>
        <translation>Zum Übernehmen den Empfänger neu einstecken.</translation>
    </message>
    <message>
        <source>未连接到接收器，更新失败!</source>
        <translation>Nicht mit Empfänger verbunden, Update fehlgeschlagen!</translation>
    </message>
    <message>
        <source>更新RGB完成，如未生效，请再次更新！</source>
        <translation>RGB-Update abgeschlossen; falls ohne Wirkung, erneut aktualisieren!</translation>
    </message>
    <message>
        <source>LED颜色设置失败</source>
        <translation>LED-Farbe konnte nicht gesetzt werden</translation>
    </message>
    <message>
        <source>一次最多只能校准 8 个节点！</source>
        <translation>Es können höchstens 8 Knoten gleichzeitig kalibriert werden!</translation>
    </message>
    <message>
        <source>
其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮</source>
        <translation>
Knoten außerhalb der Box ausschalten! Alle ausschalten, dann die Knoten in der Box einschalten</translation>
    </message>
    <message>
        <source>请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个</source>
        <translation>Bitte alle verbundenen Tracker wie abgebildet in die Ladebox legen, Ladekontakte nach oben, mit je einem Loch Abstand, höchstens 8 gleichzeitig</translation>
    </message>
    <message>
        <source>部分开启得节点方向不一致，请检查！</source>
        <translation>Einige eingeschaltete Knoten sind unterschiedlich ausgerichtet, bitte prüfen!</translation>
    </message>
    <message>
        <source>节点朝向不一致，请检查后再校准</source>
        <translation>Knotenausrichtung uneinheitlich, vor dem Kalibrieren prüfen</translation>
    </message>
    <message>
        <source>音频设备初始化失败</source>
        <translation>Audiogerät konnte nicht initialisiert werden</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！</source>
        <translation>Kalibrierung: Box fern von Laptops, Lautsprechern, Lüftern und anderen Magnetquellen halten, beim Ton in der Hand eine 8 in die Luft zeichnen!</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！</source>
        <translation>Kalibrierung: Box fern von Laptops, Lautsprechern, Lüftern und anderen Magnetquellen halten und wie im Video drehen!</translation>
    </message>
    <message>
        <source>请将手持</source>
        <translation>Bitte halten</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Restzeit</translation>
    </message>
    <message>
        <source>磁场校准完成！</source>
        <translation>Magnetfeld-Kalibrierung abgeschlossen!</translation>
    </message>
    <message>
        <source>以下节点磁场数据不足：</source>
        <translation>Zu wenig Magnetometerdaten für: </translation>
    </message>
    <message>
        <source>请将充电盒顶部商标向上，水平旋转两圈</source>
        <translation>Bitte die Ladebox mit dem Logo nach oben zweimal waagerecht drehen.</translation>
    </message>
    <message>
        <source>请将充电盒翻转180度，顶部商标向下，水平旋转两圈</source>
        <translation>Bitte die Ladebox um 180 Grad wenden, Logo nach unten, und zweimal waagerecht drehen.</translation>
    </message>
    <message>
        <source>请将充电盒先后旋转90度，正面开口向上，水平旋转两圈</source>
        <translation>Bitte die Ladebox um 90 Grad kippen, vordere Öffnung nach oben, und zweimal waagerecht drehen.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向上，水平旋转两圈</source>
        <translation>Bitte die Ladebox um 90 Grad nach rechts kippen, Ladeanschluss nach oben, und zweimal waagerecht drehen.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，正面开口向下，水平旋转两圈</source>
        <translation>Bitte die Ladebox um 90 Grad nach rechts kippen, vordere Öffnung nach unten, und zweimal waagerecht drehen.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向下，水平旋转两圈</source>
        <translation>Bitte die Ladebox um 90 Grad nach rechts kippen, Ladeanschluss nach unten, und zweimal waagerecht drehen.</translation>
    </message>
    <message>
        <source>加载失败，错误码:</source>
        <translation>Laden fehlgeschlagen, Code:</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Bewegungskalibrierung</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Erweiterte Bewegungskalibrierung</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Kalibrierung starten</translation>
    </message>
    <message>
        <source>未知异常</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能</source>
        <translation>Knotenersatz gesetzt, aber aus; deaktiviert</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法</source>
        <translation>Ersatz aktiv, Original aber an. Evtl. Fehlbedienung. Siehe Hilfe</translation>
    </message>
    <message>
        <source>校准失败，腿上4个点位需要全部佩戴</source>
        <translation>Kalibrierung fehlgeschlagen: An allen vier Beinpositionen muss ein Tracker getragen werden.</translation>
    </message>
    <message>
        <source>不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴</source>
        <translation>Kalibriermodus passt nicht: alle Tracker dieses Modus anlegen</translation>
    </message>
    <message>
        <source>没有检测到 `VR` 连接，开启 `VR` 输出选项无效</source>
        <translation>Kein `VR` erkannt; `VR`-Ausgabe unwirksam</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动切换到模型：`no_foot`</source>
        <translation>Keine Fußsensoren erkannt, automatischer Wechsel zum Modell: `no_foot`.</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`</source>
        <translation>Keine Fußsensoren erkannt, `KI-Engine` wird automatisch aktiviert und zum Modell `no_foot` gewechselt.</translation>
    </message>
    <message>
        <source>头显当前高度获取异常，获取高度是</source>
        <translation>Fehler beim Abrufen der HMD-Höhe, Höhe ist</translation>
    </message>
    <message>
        <source>未检测到头显连接，自动切换模式为</source>
        <translation>Kein HMD erkannt, Modus wird automatisch gewechselt zu</translation>
    </message>
    <message>
        <source>请立即摆出apose，并尽可能保持完全静止！！！</source>
        <translation>Sofort A-Pose einnehmen und völlig still halten!!!</translation>
    </message>
    <message>
        <source>信号质量较差，退出校准</source>
        <translation>Schlechte Signalqualität, Kalibrierung beendet</translation>
    </message>
    <message>
        <source>以下节点发送校准数据失败, 请重新校准</source>
        <translation>Folgende Knoten konnten keine Kalibrierdaten senden, bitte neu kalibrieren</translation>
    </message>
    <message>
        <source>以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常</source>
        <translation>Das Gyroskop folgender Knoten muss evtl. kalibriert werden, oder Körperbewegung bei der Kalibrierung verfälschte die Messung</translation>
    </message>
    <message>
        <source>请摆出如图所示姿势并保持，倒计时后开始记录</source>
        <translation>Bitte die abgebildete Pose einnehmen und halten; Aufzeichnung beginnt nach dem Countdown</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Aufzeichnung starten</translation>
    </message>
    <message>
        <source>计算身高</source>
        <translation>Körpergröße berechnen</translation>
    </message>
    <message>
        <source>如差异较大请校准头显高度</source>
        <translation>Bei großer Abweichung HMD-Höhe kalibrieren</translation>
    </message>
    <message>
        <source>身高差异较大，请确认是否符合预期，头显测量身高</source>
        <translation>Große Abweichung der Körpergröße, bitte prüfen; vom HMD gemessene Größe</translation>
    </message>
    <message>
        <source>设置身高</source>
        <translation>Eingestellte Größe</translation>
    </message>
    <message>
        <source>磁场变化较大</source>
        <translation>Starke Magnetfeldschwankung</translation>
    </message>
    <message>
        <source>上半身磁场差异较大</source>
        <translation>Große Magnetfeldabweichung am Oberkörper</translation>
    </message>
    <message>
        <source>下半身磁场差异较大</source>
        <translation>Große Magnetfeldabweichung am Unterkörper</translation>
    </message>
    <message>
        <source>校准完成</source>
        <translation>Kalibrierung abgeschlossen</translation>
    </message>
    <message>
        <source>磁场检测不稳定，可能影响动捕效果，建议检查</source>
        <translation>Instabile Magnetfelderkennung, kann das Mocap beeinträchtigen, Prüfung empfohlen</translation>
    </message>
    <message>
        <source>未连接到接收器</source>
        <translation>Nicht mit Empfänger verbunden</translation>
    </message>
    <message>
        <source>请等待连接稳定后重试，剩余时间:</source>
        <translation>Bitte warten, bis die Verbindung stabil ist, dann erneut versuchen, Restzeit:</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>部分节点固件版本较低，请更新固件，要求最低版本是:</source>
        <translation>Firmware einiger Knoten ist veraltet, bitte aktualisieren, Mindestversion:</translation>
    </message>
    <message>
        <source>未检测到`Steamvr`启动</source>
        <translation>`Steamvr` nicht erkannt</translation>
    </message>
    <message>
        <source>未进行动作校准</source>
        <translation>Keine Bewegungskalibrierung</translation>
    </message>
    <message>
        <source>未检测到动作校准！</source>
        <translation>Keine Bewegungskalibrierung erkannt!</translation>
    </message>
    <message>
        <source>所选路径不存在</source>
        <translation>Gewählter Pfad existiert nicht</translation>
    </message>
    <message>
        <source>开始导出</source>
        <translation>Export beginnt</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Export erfolgreich!</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>Export fehlgeschlagen!</translation>
    </message>
    <message>
        <source>六轴开关改变，需要重新完成动作校准！</source>
        <translation>6-Achsen-Modus geändert, Bewegungskalibrierung wiederholen!</translation>
    </message>
    <message>
        <source>需要重启 SteamVR 后配置生效！</source>
        <translation>SteamVR neu starten, um zu übernehmen!</translation>
    </message>
    <message>
        <source>开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。</source>
        <translation>Diese Funktion kann einige Funktionen des VirtualDesktop-Streamings stören. Details über den Hilfe-Link rechts.</translation>
    </message>
    <message>
        <source>SteamVR 驱动开关文件写入失败</source>
        <translation>Schalterdatei des SteamVR-Treibers konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>Port belegt</translation>
    </message>
    <message>
        <source>IO连接错误</source>
        <translation>E/A-Verbindungsfehler</translation>
    </message>
    <message>
        <source>没有合适的端口</source>
        <translation>Kein passender Port</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>已连接！</source>
        <translation>Verbunden!</translation>
    </message>
    <message>
        <source>连接成功!</source>
        <translation>Verbindung hergestellt!</translation>
    </message>
    <message>
        <source>连接接收器异常</source>
        <translation>Fehler bei der Empfängerverbindung</translation>
    </message>
    <message>
        <source>检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！</source>
        <translation>`com0com` ist installiert; bitte deinstallieren, sonst kann Tarvix keine Verbindung zum Empfänger herstellen oder keine Signale empfangen!</translation>
    </message>
    <message>
        <source>tarvix steamvr 插件异常，无法找到空间坐标系</source>
        <translation>Tarvix-SteamVR-Plugin-Fehler, Raumkoordinaten nicht gefunden</translation>
    </message>
    <message>
        <source>内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！</source>
        <translation>Interne Pipe konnte nicht erstellt werden; prüfen, ob mehrere `tarvix` laufen oder ein früherer Client nicht richtig beendet wurde!</translation>
    </message>
    <message>
        <source>接收器已断开连接</source>
        <translation>Empfänger getrennt</translation>
    </message>
    <message>
        <source>检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准</source>
        <translation>Neue Skelettdaten erkannt und importiert, Details unter Skelett-Import! Bewegungskalibrierung erneut nötig</translation>
    </message>
    <message>
        <source>同步传感器配置出错，考虑USB连接问题！</source>
        <translation>Fehler beim Sync der Sensorkonfiguration, USB-Verbindung prüfen!</translation>
    </message>
    <message>
        <source>同步传感器配置失败，请重试</source>
        <translation>Sync der Sensorkonfiguration fehlgeschlagen, erneut versuchen</translation>
    </message>
    <message>
        <source>抗磁算法已修改，建议重新进行动作校准</source>
        <translation>Antimagnet-Algorithmus geändert, erneute Bewegungskalibrierung empfohlen</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>Ordner kann nicht erstellt werden: </translation>
    </message>
    <message>
        <source>加载设置成功：</source>
        <translation>Einstellungen geladen:</translation>
    </message>
    <message>
        <source>导入设置错误：</source>
        <translation>Fehler beim Import:</translation>
    </message>
    <message>
        <source>导出设置成功：</source>
        <translation>Einstellungen exportiert:</translation>
    </message>
    <message>
        <source>导出设置失败：</source>
        <translation>Fehler beim Export:</translation>
    </message>
    <message>
        <source>已恢复默认设置</source>
        <translation>Standardwerte wiederhergestellt</translation>
    </message>
    <message>
        <source>导入骨架信息</source>
        <translation>Skelettdaten importieren</translation>
    </message>
    <message>
        <source>腰胯到大腿根部</source>
        <translation>Hüfte bis Oberschenkelansatz</translation>
    </message>
    <message>
        <source>第一段脊柱</source>
        <translation>Wirbelsäule Abschnitt 1</translation>
    </message>
    <message>
        <source>第二段脊柱</source>
        <translation>Wirbelsäule Abschnitt 2</translation>
    </message>
    <message>
        <source>第三段脊柱</source>
        <translation>Wirbelsäule Abschnitt 3</translation>
    </message>
    <message>
        <source>上胸长度</source>
        <translation>Länge Oberbrust</translation>
    </message>
    <message>
        <source>颈部长度</source>
        <translation>Halslänge</translation>
    </message>
    <message>
        <source>肩宽</source>
        <translation>Schulterbreite</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Linker Oberschenkel</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Rechter Oberschenkel</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Linker Unterschenkel</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Rechter Unterschenkel</translation>
    </message>
    <message>
        <source>左脚长</source>
        <translation>Länge linker Fuß</translation>
    </message>
    <message>
        <source>右脚长</source>
        <translation>Länge rechter Fuß</translation>
    </message>
    <message>
        <source>脚部数据未配置，将采用标准模型脚部信息</source>
        <translation>Fußdaten nicht konfiguriert, Fußdaten des Standardmodells werden verwendet</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Linker Oberarm</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Rechter Oberarm</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Linker Unterarm</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Rechter Unterarm</translation>
    </message>
    <message>
        <source>估算模型总高度</source>
        <translation>Geschätzte Gesamthöhe des Modells</translation>
    </message>
    <message>
        <source>骨骼数据无效，未导入</source>
        <translation>Ungültige Skelettdaten, nicht importiert</translation>
    </message>
    <message>
        <source>开始解析</source>
        <translation>Einlesen beginnt</translation>
    </message>
    <message>
        <source>导入骨骼出现异常</source>
        <translation>Fehler beim Skelett-Import</translation>
    </message>
    <message>
        <source>导入骨架成功，自动应用骨架数据</source>
        <translation>Skelett importiert, Daten werden automatisch angewendet</translation>
    </message>
    <message>
        <source>请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准</source>
        <translation>Nicht zur Seite neigen, Beine direkt vor dem Körper, Arme symmetrisch; Kalibrierung beginnt in 3 Sekunden.</translation>
    </message>
    <message>
        <source>开始航向校准，请保持静止</source>
        <translation>Yaw-Kalibrierung startet, bitte still halten</translation>
    </message>
    <message>
        <source>头显侧歪角度</source>
        <translation>HMD-Neigungswinkel</translation>
    </message>
    <message>
        <source>绑带侧歪角度</source>
        <translation>Gurt-Neigungswinkel</translation>
    </message>
    <message>
        <source>以下节点检测到绑带侧歪，已完成纠正</source>
        <translation>Gurtneigung bei folgenden Knoten erkannt und korrigiert</translation>
    </message>
    <message>
        <source>VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显</source>
        <translation>HMD zu stark geneigt, Yaw-Kalib. fehlgeschlagen. Headset gerade halten</translation>
    </message>
    <message>
        <source>朝向错误，跳过校准</source>
        <translation>Falsche Ausrichtung; Kalib. übersprungen</translation>
    </message>
    <message>
        <source>校准异常！</source>
        <translation>Kalibrierungsfehler!</translation>
    </message>
    <message>
        <source>广播端口已启动</source>
        <translation>Broadcast-Port gestartet</translation>
    </message>
    <message>
        <source>广播端口启动失败</source>
        <translation>Start des Broadcast-Ports fehlgeschlagen</translation>
    </message>
    <message>
        <source>广播端口已被关闭</source>
        <translation>Broadcast-Port geschlossen</translation>
    </message>
    <message>
        <source>请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！</source>
        <translation>Hinweis: Die `AI`-Engine ist in der `Beta`-Phase und kann instabil sein. Nach dem Aktivieren ist eine neue Bewegungskalibrierung nötig!</translation>
    </message>
    <message>
        <source>请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！</source>
        <translation>Erw. Einstellungen können Kalib. stören. Vor dem Umschalten Hilfe lesen!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>未连接到接收器，修改失败!</source>
        <translation>Nicht mit Empfänger verbunden, Änderung fehlgeschlagen!</translation>
    </message>
    <message>
        <source>校准中，请勿重复触发校准！</source>
        <translation>Kalibrierung läuft, nicht erneut auslösen!</translation>
    </message>
    <message>
        <source>未检测到节点连接，更新失败!</source>
        <translation>Kein Knoten erkannt, Update fehlgeschlagen!</translation>
    </message>
    <message>
        <source>未检测到节点连接！</source>
        <translation>Keine Knotenverbindung erkannt!</translation>
    </message>
    <message>
        <source>校准异常</source>
        <translation>Kalibrierungsfehler</translation>
    </message>
    <message>
        <source>同步姿态和校准信息失败</source>
        <translation>Synchronisierung von Pose und Kalibrierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>保存设置失败，将自动重试：</source>
        <translation>Speichern der Einstellungen fehlgeschlagen; neuer Versuch folgt automatisch:</translation>
    </message>
    <message>
        <source>最近的设置更改未能保存，已经丢失：</source>
        <translation>Die letzten Änderungen der Einstellungen konnten nicht gespeichert werden und sind verloren:</translation>
    </message>
    <message>
        <source>校准时接收器已断开连接，请重新连接接收器后再校准</source>
        <translation>Der Empfänger wurde während der Kalibrierung getrennt; schließen Sie ihn wieder an und kalibrieren Sie dann erneut</translation>
    </message>
    <message>
        <source>文件是空的，不是 glTF/VRM 文件</source>
        <translation>Die Datei ist leer, keine glTF/VRM-Datei</translation>
    </message>
    <message>
        <source>这不是 glTF/VRM 文件</source>
        <translation>Dies ist keine glTF/VRM-Datei</translation>
    </message>
    <message>
        <source>不导入 VRM 1.0 模型，请使用 VRM 0.x 模型</source>
        <translation>VRM-1.0-Avatare werden nicht importiert; verwenden Sie einen VRM-0.x-Avatar</translation>
    </message>
    <message>
        <source>接收器已断开，固件更新已中止，请重新插入接收器后再次更新</source>
        <translation>Der Empfänger wurde getrennt: Firmware-Update abgebrochen. Empfänger wieder einstecken und erneut aktualisieren.</translation>
    </message>
    <message>
        <source>未连接节点数</source>
        <translation>Nicht verbundene Knoten</translation>
    </message>
    <message>
        <source>建议查看右侧帮助链接了解具体原因</source>
        <translation>die Ursache steht im Hilfe-Link rechts</translation>
    </message>
    <message>
        <source>校准时以下节点已断开连接，请检查节点后再校准</source>
        <translation>Diese Knoten wurden während der Kalibrierung getrennt; prüfen Sie sie und kalibrieren Sie dann erneut</translation>
    </message>
    <message>
        <source>跟踪器没有应答，操作已放弃</source>
        <translation>Kein Tracker hat geantwortet; der Vorgang wurde aufgegeben</translation>
    </message>
    <message>
        <source>接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机</source>
        <translation>Der Empfänger wurde getrennt, die Tracker konnten nicht neu gestartet werden. Diese Tracker haben die neue Firmware; schalten Sie sie aus und wieder ein</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，已移开并新建日志</source>
        <translation>Eine Protokolldatei war keine normale Datei; sie wurde beiseitegelegt und ein neues Protokoll begonnen</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，且无法移开，此日志不再写入</source>
        <translation>Eine Protokolldatei ist keine normale Datei und konnte nicht beiseitegelegt werden; dieses Protokoll wird nicht geschrieben</translation>
    </message>
    <message>
        <source>无法打开链接，请在浏览器中打开此地址</source>
        <translation>Der Link konnte nicht geöffnet werden; öffnen Sie diese Adresse in einem Browser</translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Brust|Hüfte folgt HMD</translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation>Knöchelhöhe</translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation>Länge Brustbein</translation>
    </message>
    <message>
        <source>脚长</source>
        <translation>Fußlänge</translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation>Beckenhöhe</translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation>Beinabstand</translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation>Länge Unterarm</translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation>Länge Schienbein</translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation>Höhe Kopf-Hals</translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation>Größenfaktor</translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation>Breite Schultern</translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation>Länge Wirbelsäule</translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation>Länge Oberarm</translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation>Länge Oberschenkel</translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation>VR-HMD-Tiefe</translation>
    </message>
    <message>
        <source>缩放后身高</source>
        <translation>Skalierte Größe</translation>
    </message>
    <message>
        <source>骨架原始身高</source>
        <translation>Originalgröße Skelett</translation>
    </message>
    <message>
        <source>骨骼原始节点高度(cm)</source>
        <translation>Knotenhöhe original (cm)</translation>
    </message>
    <message>
        <source>眼睛高度</source>
        <translation>Augenhöhe</translation>
    </message>
    <message>
        <source>肩膀高度</source>
        <translation>Höhe Schulter</translation>
    </message>
    <message>
        <source>鸠尾高度</source>
        <translation>Höhe Xiphoid</translation>
    </message>
    <message>
        <source>胯部高度</source>
        <translation>Hüfthöhe</translation>
    </message>
    <message>
        <source>尾骨高度</source>
        <translation>Höhe Steißbein</translation>
    </message>
    <message>
        <source>膝盖高度</source>
        <translation>Kniehöhe</translation>
    </message>
    <message>
        <source>VR自动身高</source>
        <translation>VR-Auto-Körpergröße</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>此文件夹中的 Tarvix 已在运行（或正在退出）。
请使用已打开的窗口，或等它退出后再启动。
文件夹：%1</source>
        <translation>Tarvix läuft in diesem Ordner bereits (oder wird noch beendet).
Verwenden Sie sein Fenster oder starten Sie es erneut, sobald es beendet ist.
Ordner: %1</translation>
    </message>
</context>
</TS>
