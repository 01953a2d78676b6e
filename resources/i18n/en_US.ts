<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation>Waiting for Connection</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>可连接</source>
        <translation>Connectable</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>Connection Error</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>电池</source>
        <translation>Battery</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>磁场</source>
        <translation>Magnet</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Shutdown</translation>
    </message>
    <message>
        <source>动捕模式</source>
        <translation>Motion Capture Mode</translation>
    </message>
    <message>
        <source>日志窗口</source>
        <translation>Log Window</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Adv Settings</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>Load Config</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>Export Config</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Reset Defaults</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>Help documentation</translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation>General Calibration</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation>Advanced Calibration</translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation>Six-Axis Mode</translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation>Anti-magnetic Mode</translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation>Motion Smooth</translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation>Symmetric Calibration</translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation>Ground IK</translation>
    </message>
    <message>
        <source>脚底</source>
        <translation>Feet</translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation>Shoulders</translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation>6-Axis Nodes</translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation>Reset Yaw</translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation>Skip Wait</translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation>Headset position and angle</translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation>Anti Foot Slip</translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation>Ground Collision IK</translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation>Auto Reset</translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation>Reset Threshold</translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation>Reset Detection Threshold</translation>
    </message>
    <message>
        <source>40 </source>
        <translation>40</translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Chest|Waist Follow HMD</translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation>Set `SteamVR` Nodes</translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation>Hide on Off</translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation>Merge Leg Nodes</translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation>Positioning Diagnostics</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation>Copy Skeleton Distance</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation>Virtual Ground Height</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>AI引擎</source>
        <translation>AI engine</translation>
    </message>
    <message>
        <source>「原地行走 &amp; 替换位置」功能</source>
        <translation>「Walk-In-Place &amp; Swap Pos」Feat</translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation>Walk-In-Place</translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation>Virtual Treadmill</translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation>Const Speed</translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation>Stick Move</translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation>Walk Mult</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation>Ctrl Swap</translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation>Left Ctrl</translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation>Right Ctrl</translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation>Reset Arm Yaw</translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation>Swap Ctrl Pos</translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation>Double-tap Waist</translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation>Double-tap Chest</translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation>Frame Buffer</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Mirror L-R</translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation>Reset Origin</translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation>Auto Reset Interval</translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation>Lock displacement</translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation>Lock height</translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation>Pos Offset (m)</translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation>Yaw (°)</translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation>Pose Freeze</translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation>VMC Output</translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation>VMC Port Number</translation>
    </message>
    <message>
        <source>VMC 缩放</source>
        <translation>VMC Scale</translation>
    </message>
    <message>
        <source>1.000</source>
        <translation>1.000</translation>
    </message>
    <message>
        <source>VR 输出</source>
        <translation>VR Out</translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation>Motion Recording</translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation>Motion Export</translation>
    </message>
    <message>
        <source>根动画</source>
        <translation>Root animation</translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation>Add TPose</translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation>Offline Load</translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation>Total Frames</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation>Jump Frames</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Play Speed</translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation>Thigh Compensation</translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation>Lower Leg Compensation</translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation>Shoulder &amp; IK</translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation>Manual Skeleton Adjustment</translation>
    </message>
    <message>
        <source>骨架导入</source>
        <translation>Skeleton Import</translation>
    </message>
    <message>
        <source>应用导入骨架</source>
        <translation>Apply Imported Skeleton</translation>
    </message>
    <message>
        <source>显示骨架提示窗</source>
        <translation>Show skeleton hint window</translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation>Hardware Settings</translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation>Tracker Firmware Update</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation>Update Progress</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>接收器固件更新</source>
        <translation>Receiver FW Update</translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation>Tracker Calibration</translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation>Gyroscope Calibrate</translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation>Magnet Calibrate</translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation>Simple Magnet Calib</translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation>Communication channel</translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation>Reset channel</translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation>Communication channel 1</translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation>Tracker RGB</translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation>May reduce battery life</translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation>Update RGB</translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation>Anti-magnetic</translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation>Change reduces comm distance</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>Transmit Power</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System Settings</translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation>Data Recording Diagnostics</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>系统语言</source>
        <translation>System Language</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Select Language</translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation>Theme Color</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>Select Theme</translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation>System Shortcuts</translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation>VR Yaw Calibration</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Motion Calibration</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Advanced Motion Calibration</translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation>VR Walk-In-Place</translation>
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
        <translation>3D Rendering</translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation>System Title Bar</translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation>Force reinstallation of SteamVR driver</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>Install drivers</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>New Version</translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation>Check Update</translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation>Motion Params</translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation>Skeleton Settings</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation>Click to Set Shortcut</translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation>Press keyboard to set shortcut</translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation>Drag and Drop File Here</translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation>Browse File</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>Node Name</translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation>Battery Level</translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation>Comm Quality</translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation>Receive Signal</translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation>Passive Signal</translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation>Relative Magnet</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>Acceleration</translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation>Gyroscope</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Stop Recording</translation>
    </message>
    <message>
        <source>重新录制</source>
        <translation>Re-record</translation>
    </message>
    <message>
        <source>结束记录</source>
        <translation>End Recording</translation>
    </message>
    <message>
        <source>打开设置文件</source>
        <translation>Open Settings File</translation>
    </message>
    <message>
        <source>打开录制文件</source>
        <translation>Open Rec</translation>
    </message>
    <message>
        <source>保存录制文件</source>
        <translation>Save Recording File</translation>
    </message>
    <message>
        <source>点击展开查看</source>
        <translation>Click to Expand</translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Auto calculate during calibration</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Rotation Compensation</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Side Tilt Compensation</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Height Compensation</translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation>Lower Leg Default Angle</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Linear Interval</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Apply Compensation</translation>
    </message>
</context>
<context>
    <name>capP_o</name>
    <message>
        <source>合掌约束</source>
        <translation>Palms Constr</translation>
    </message>
    <message>
        <source>合掌约束幅度</source>
        <translation>Palms Constr Amt</translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation>A-Pose Constr</translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation>A-Pose Constr Amt</translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation>VR Chest Fix</translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation>Head Tilt Constraint</translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation>Chest-Waist Tilt Constraint</translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation>Waist Flex</translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation>Horizontal IK</translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation>Leg Bend Angle</translation>
    </message>
    <message>
        <source>纵向 IK</source>
        <translation>Vertical IK</translation>
    </message>
    <message>
        <source>IK 权重</source>
        <translation>IK Weight</translation>
    </message>
    <message>
        <source>前后联动</source>
        <translation>Front-Back Linkage</translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation>Shoulder Front-Back Sensitivity</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Linear Interval</translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation>Up-Down Linkage</translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation>Shoulder Up-Down Sensitivity</translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation>Ankle Constraint</translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation>Shoulder Linkage</translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Auto calculate during calibration</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Rotation Compensation</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Side Tilt Compensation</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Height Compensation</translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation>Upper Leg Default Angle</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Linear Interval</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Apply Compensation</translation>
    </message>
</context>
<context>
    <name>code</name>
    <message>
        <source>Tarvix惯性动捕</source>
        <translation>Tarvix Inertial Motion Capture</translation>
    </message>
    <message>
        <source>正在完成固件更新，完成后程序将自动关闭</source>
        <translation>Finishing the firmware update, the program closes when it is done</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>%1 File</translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>腰部</source>
        <translation>Waist</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Left Upper Leg</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Right Upper Leg</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Left Lower Leg</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Right Lower Leg</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>Left Foot</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>Right Foot</translation>
    </message>
    <message>
        <source>胸部</source>
        <translation>Chest</translation>
    </message>
    <message>
        <source>头部</source>
        <translation>Head</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Left Upper Arm</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Right Upper Arm</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Left Lower Arm</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Right Lower Arm</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>Left Hand</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>Right Hand</translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation>Switch language, some UI needs software restart to take effect!</translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation>Start calib: keep all trackers still ~8s. Movement causes failure!</translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation>Start data collection, takes about 6 seconds!</translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation>Calibration failed, communication error!</translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation>Some nodes detected movement or vibration, calibration failed!</translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation>Gyroscope Calibration Complete!</translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation>Remove old driver successful!</translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation>Driver installation failed, please check
1. Whether SteamVR is closed
2. Whether the disk is full
After checking, you can force reinstall the driver in the settings page!</translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation>Complete driver installation
SteamVR must be restarted to take effect!</translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation>Steamvr driver installation error!</translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation>SteamVR has no drivers folder; the driver was not installed</translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation>No installation detected, skipping driver installation, you can manually install</translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation>No driver installation detected, first-time driver installation</translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation>Start forced driver install</translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation>Driver detected</translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation>New driver version detected, will update</translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation>Shortcut Key Conflict Detected!</translation>
    </message>
    <message>
        <source>快捷键注册失败：</source>
        <translation>Failed to register the shortcut: </translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!</source>
        <translation>Channel risky; read help, multi-click to unlock!</translation>
    </message>
    <message>
        <source>剩余次数:</source>
        <translation>Left tries:</translation>
    </message>
    <message>
        <source>当前通信频道是默认频道，无需修改!</source>
        <translation>The current communication channel is the default channel, no modification needed!</translation>
    </message>
    <message>
        <source>当前通信频道已是频道1，无需修改!</source>
        <translation>The current communication channel is already channel 1, no modification needed!</translation>
    </message>
    <message>
        <source>频道检测失败，请重试!</source>
        <translation>Channel detection failed, please try again!</translation>
    </message>
    <message>
        <source>修改通信频道成功!</source>
        <translation>Communication channel modified successfully!</translation>
    </message>
    <message>
        <source>检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!</source>
        <translation>Only partial nodes detected as connected. The unconnected nodes&apos; communication channels have not been modified. They will fail to connect and need channel resetting!</translation>
    </message>
    <message>
        <source>修改通信频道失败，建议查看右侧帮助链接，重置频道！</source>
        <translation>Failed to modify communication channel. Please check the help link on the right and reset the channel!</translation>
    </message>
    <message>
        <source>3D 渲染已开启，重启生效</source>
        <translation>3D rendering on, restart to take effect</translation>
    </message>
    <message>
        <source>3D 渲染已关闭，重启生效</source>
        <translation>3D rendering off, restart to take effect</translation>
    </message>
    <message>
        <source>系统标题栏启动，重启生效</source>
        <translation>System title bar started, restart to take effect</translation>
    </message>
    <message>
        <source>系统标题栏关闭，重启生效</source>
        <translation>System title bar closed, restart to take effect</translation>
    </message>
    <message>
        <source>固件文件解析异常</source>
        <translation>Firmware file parse error</translation>
    </message>
    <message>
        <source>异常错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>以下节点更新失败，请重新更新</source>
        <translation>Following nodes update failed, update again</translation>
    </message>
    <message>
        <source>接收器更新失败，请重新更新</source>
        <translation>Receiver update failed, retry</translation>
    </message>
    <message>
        <source>已取消更新！</source>
        <translation>Update Canceled!</translation>
    </message>
    <message>
        <source>固件更新成功，新固件版本是</source>
        <translation>Firmware update successful, new version is</translation>
    </message>
    <message>
        <source>以下节点已更新完成，跟踪器将在10秒后自动重启。</source>
        <translation>The following nodes have been updated, and the tracker will automatically restart in 10 seconds</translation>
    </message>
    <message>
        <source>重新插拔接收器生效。</source>
        <translation>Replug receiver to apply.</translation>
    </message>
    <message>
        <source>未连接到接收器，更新失败!</source>
        <translation>Not connected to receiver, update failed!</translation>
    </message>
    <message>
        <source>更新RGB完成，如未生效，请再次更新！</source>
        <translation>RGB update complete, if not effective, update again!</translation>
    </message>
    <message>
        <source>LED颜色设置失败</source>
        <translation>Failed to set the LED colour</translation>
    </message>
    <message>
        <source>一次最多只能校准 8 个节点！</source>
        <translation>Can only calibrate up to 8 nodes at a time!</translation>
    </message>
    <message>
        <source>
其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮</source>
        <translation>
Shut down nodes outside box! Power all off, then power boxed nodes on</translation>
    </message>
    <message>
        <source>请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个</source>
        <translation>Please place all connected trackers into the charging box as shown, with charging contacts facing up, spaced one hole apart, up to 8 at a time</translation>
    </message>
    <message>
        <source>部分开启得节点方向不一致，请检查！</source>
        <translation>Some nodes direction mismatch, check!</translation>
    </message>
    <message>
        <source>节点朝向不一致，请检查后再校准</source>
        <translation>Node orientation mismatch, check before calibrating</translation>
    </message>
    <message>
        <source>音频设备初始化失败</source>
        <translation>Audio device init failed</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！</source>
        <translation>Start calib: keep box away, when sound plays draw 8 in air!</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！</source>
        <translation>Start calib. Keep box away from magnets, rotate as video!</translation>
    </message>
    <message>
        <source>请将手持</source>
        <translation>Please hold</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Remaining Time</translation>
    </message>
    <message>
        <source>磁场校准完成！</source>
        <translation>Magnet Calibration Complete!</translation>
    </message>
    <message>
        <source>以下节点磁场数据不足：</source>
        <translation>Not enough magnetometer data for: </translation>
    </message>
    <message>
        <source>请将充电盒顶部商标向上，水平旋转两圈</source>
        <translation>Please rotate the charging case with the top logo facing up, and rotate it horizontally.</translation>
    </message>
    <message>
        <source>请将充电盒翻转180度，顶部商标向下，水平旋转两圈</source>
        <translation>Please flip the charging case 180 degrees, with the top logo facing down, and rotate it horizontally.</translation>
    </message>
    <message>
        <source>请将充电盒先后旋转90度，正面开口向上，水平旋转两圈</source>
        <translation>Please rotate the charging case 90 degrees twice, with the front opening facing up, and rotate it horizontally.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向上，水平旋转两圈</source>
        <translation>Please rotate the charging case 90 degrees to the right, with the charging port facing up, and rotate it horizontally.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，正面开口向下，水平旋转两圈</source>
        <translation>Please rotate the charging case 90 degrees to the right, with the front opening facing down, and rotate it horizontally.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向下，水平旋转两圈</source>
        <translation>Please rotate the charging case 90 degrees to the right, with the charging port facing down, and rotate it horizontally.</translation>
    </message>
    <message>
        <source>加载失败，错误码:</source>
        <translation>Load fail, code:</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Motion Calibration</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Advanced Motion Calibration</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Start Calibration</translation>
    </message>
    <message>
        <source>未知异常</source>
        <translation>Unknown Error</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能</source>
        <translation>Node replace set but off; disabled</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法</source>
        <translation>Replace active while orig on. Might be mistap. See help</translation>
    </message>
    <message>
        <source>校准失败，腿上4个点位需要全部佩戴</source>
        <translation>Calibration failed, all four points on the legs must be worn.</translation>
    </message>
    <message>
        <source>不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴</source>
        <translation>Calibration mode mismatch, ensure all trackers for the mode are worn</translation>
    </message>
    <message>
        <source>没有检测到 `VR` 连接，开启 `VR` 输出选项无效</source>
        <translation>No `VR` detected; VR Out disabled</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动切换到模型：`no_foot`</source>
        <translation>Foot sensors not detected, automatically switching to model: `no_foot`.</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`</source>
        <translation>Foot sensors not detected, automatically enabling `AI engine` and switching to model: `no_foot`.</translation>
    </message>
    <message>
        <source>头显当前高度获取异常，获取高度是</source>
        <translation>HMD height retrieval error, height is</translation>
    </message>
    <message>
        <source>未检测到头显连接，自动切换模式为</source>
        <translation>HMD not detected, auto switch mode to</translation>
    </message>
    <message>
        <source>请立即摆出apose，并尽可能保持完全静止！！！</source>
        <translation>Pose in A-pose immediately, stay completely still!!!</translation>
    </message>
    <message>
        <source>信号质量较差，退出校准</source>
        <translation>Poor signal quality, exiting calibration</translation>
    </message>
    <message>
        <source>以下节点发送校准数据失败, 请重新校准</source>
        <translation>The following nodes failed to send calibration data, please recalibrate</translation>
    </message>
    <message>
        <source>以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常</source>
        <translation>Following nodes gyroscope may need calibration, or body movement during calibration caused abnormal detection</translation>
    </message>
    <message>
        <source>请摆出如图所示姿势并保持，倒计时后开始记录</source>
        <translation>Please pose as shown and hold, recording starts after countdown</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>计算身高</source>
        <translation>Calculate Height</translation>
    </message>
    <message>
        <source>如差异较大请校准头显高度</source>
        <translation>If large difference, calibrate HMD height</translation>
    </message>
    <message>
        <source>身高差异较大，请确认是否符合预期，头显测量身高</source>
        <translation>Large height difference, check if expected, HMD measured height</translation>
    </message>
    <message>
        <source>设置身高</source>
        <translation>Set Height</translation>
    </message>
    <message>
        <source>磁场变化较大</source>
        <translation>Large magnet variation</translation>
    </message>
    <message>
        <source>上半身磁场差异较大</source>
        <translation>Large upper body magnet difference</translation>
    </message>
    <message>
        <source>下半身磁场差异较大</source>
        <translation>Large lower body magnet difference</translation>
    </message>
    <message>
        <source>校准完成</source>
        <translation>Calibration Complete</translation>
    </message>
    <message>
        <source>磁场检测不稳定，可能影响动捕效果，建议检查</source>
        <translation>Unstable magnet detection, may affect motion capture, check recommended</translation>
    </message>
    <message>
        <source>未连接到接收器</source>
        <translation>Not connected to receiver</translation>
    </message>
    <message>
        <source>请等待连接稳定后重试，剩余时间:</source>
        <translation>Please wait for the connection to stabilize before retrying, remaining time:</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>部分节点固件版本较低，请更新固件，要求最低版本是:</source>
        <translation>Some node firmware versions are low, please update firmware, minimum required version is:</translation>
    </message>
    <message>
        <source>未检测到`Steamvr`启动</source>
        <translation>Steamvr not detected</translation>
    </message>
    <message>
        <source>未进行动作校准</source>
        <translation>No Motion Calibration</translation>
    </message>
    <message>
        <source>未检测到动作校准！</source>
        <translation>No motion calibration detected!</translation>
    </message>
    <message>
        <source>所选路径不存在</source>
        <translation>Selected path does not exist</translation>
    </message>
    <message>
        <source>开始导出</source>
        <translation>Start Export</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Export Successful!</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>Export Failed!</translation>
    </message>
    <message>
        <source>六轴开关改变，需要重新完成动作校准！</source>
        <translation>6-Axis switch changed, redo Motion Calib!</translation>
    </message>
    <message>
        <source>需要重启 SteamVR 后配置生效！</source>
        <translation>Restart SteamVR to apply!</translation>
    </message>
    <message>
        <source>开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。</source>
        <translation>Enabling this feature may interfere with some functions of VirtualDesktop streaming. Please click the help link on the right for details.</translation>
    </message>
    <message>
        <source>SteamVR 驱动开关文件写入失败</source>
        <translation>Could not update the SteamVR driver&apos;s switch file</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>Port Occupied</translation>
    </message>
    <message>
        <source>IO连接错误</source>
        <translation>IO Connection Error</translation>
    </message>
    <message>
        <source>没有合适的端口</source>
        <translation>No suitable port</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown Error</translation>
    </message>
    <message>
        <source>已连接！</source>
        <translation>Connected!</translation>
    </message>
    <message>
        <source>连接成功!</source>
        <translation>Connection Successful!</translation>
    </message>
    <message>
        <source>连接接收器异常</source>
        <translation>Receiver connection error</translation>
    </message>
    <message>
        <source>检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！</source>
        <translation>`com0com` found; uninstall or Tarvix fails!</translation>
    </message>
    <message>
        <source>tarvix steamvr 插件异常，无法找到空间坐标系</source>
        <translation>Tarvix steamvr plugin error, spatial coordinates not found</translation>
    </message>
    <message>
        <source>内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！</source>
        <translation>Internal pipe creation failed, check if multiple tarvix opened, or previous client not closed properly causing process residue!</translation>
    </message>
    <message>
        <source>接收器已断开连接</source>
        <translation>Receiver Disconnected</translation>
    </message>
    <message>
        <source>检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准</source>
        <translation>New skeleton info detected, imported, check skeleton import interface for details! Re-calibrate motion needed</translation>
    </message>
    <message>
        <source>同步传感器配置出错，考虑USB连接问题！</source>
        <translation>Sync sensor config error, check USB connection!</translation>
    </message>
    <message>
        <source>同步传感器配置失败，请重试</source>
        <translation>Sync sensor config failed, retry</translation>
    </message>
    <message>
        <source>抗磁算法已修改，建议重新进行动作校准</source>
        <translation>Anti-magnetic algorithm modified, re-calibrate motion recommended</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>Cannot create the folder: </translation>
    </message>
    <message>
        <source>加载设置成功：</source>
        <translation>Settings Loaded:</translation>
    </message>
    <message>
        <source>导入设置错误：</source>
        <translation>Import Settings Err:</translation>
    </message>
    <message>
        <source>导出设置成功：</source>
        <translation>Settings Exported:</translation>
    </message>
    <message>
        <source>导出设置失败：</source>
        <translation>Export Settings Err:</translation>
    </message>
    <message>
        <source>已恢复默认设置</source>
        <translation>Defaults Restored</translation>
    </message>
    <message>
        <source>导入骨架信息</source>
        <translation>Import Skeleton Info</translation>
    </message>
    <message>
        <source>腰胯到大腿根部</source>
        <translation>Waist-Hip to Thigh Root</translation>
    </message>
    <message>
        <source>第一段脊柱</source>
        <translation>First Spine Segment</translation>
    </message>
    <message>
        <source>第二段脊柱</source>
        <translation>Second Spine Segment</translation>
    </message>
    <message>
        <source>第三段脊柱</source>
        <translation>Third Spine Segment</translation>
    </message>
    <message>
        <source>上胸长度</source>
        <translation>Upper Chest Length</translation>
    </message>
    <message>
        <source>颈部长度</source>
        <translation>Neck Length</translation>
    </message>
    <message>
        <source>肩宽</source>
        <translation>Shoulder Width</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Left Upper Leg</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Right Upper Leg</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Left Lower Leg</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Right Lower Leg</translation>
    </message>
    <message>
        <source>左脚长</source>
        <translation>Left Foot Length</translation>
    </message>
    <message>
        <source>右脚长</source>
        <translation>Right Foot Length</translation>
    </message>
    <message>
        <source>脚部数据未配置，将采用标准模型脚部信息</source>
        <translation>Foot data not configured, using standard model foot info</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Left Upper Arm</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Right Upper Arm</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Left Lower Arm</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Right Lower Arm</translation>
    </message>
    <message>
        <source>估算模型总高度</source>
        <translation>Estimate Model Total Height</translation>
    </message>
    <message>
        <source>骨骼数据无效，未导入</source>
        <translation>Invalid skeleton data, not imported</translation>
    </message>
    <message>
        <source>开始解析</source>
        <translation>Start Parsing</translation>
    </message>
    <message>
        <source>导入骨骼出现异常</source>
        <translation>Skeleton import error</translation>
    </message>
    <message>
        <source>导入骨架成功，自动应用骨架数据</source>
        <translation>Skeleton import successful, auto apply skeleton data</translation>
    </message>
    <message>
        <source>请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准</source>
        <translation>Do not tilt, keep your legs directly in front of your body, place both arms symmetrically, calibration will start in 3 seconds.</translation>
    </message>
    <message>
        <source>开始航向校准，请保持静止</source>
        <translation>Start yaw calibration, stay still</translation>
    </message>
    <message>
        <source>头显侧歪角度</source>
        <translation>HMD Tilt Angle</translation>
    </message>
    <message>
        <source>绑带侧歪角度</source>
        <translation>Strap Tilt Angle</translation>
    </message>
    <message>
        <source>以下节点检测到绑带侧歪，已完成纠正</source>
        <translation>Following nodes detected strap tilt, corrected</translation>
    </message>
    <message>
        <source>VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显</source>
        <translation>HMD tilt too big, yaw calib failed. Level headset</translation>
    </message>
    <message>
        <source>朝向错误，跳过校准</source>
        <translation>Wrong heading; skip calib</translation>
    </message>
    <message>
        <source>校准异常！</source>
        <translation>Calibration Error!</translation>
    </message>
    <message>
        <source>广播端口已启动</source>
        <translation>Broadcast port started</translation>
    </message>
    <message>
        <source>广播端口启动失败</source>
        <translation>Broadcast port start failed</translation>
    </message>
    <message>
        <source>广播端口已被关闭</source>
        <translation>Broadcast port closed</translation>
    </message>
    <message>
        <source>请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！</source>
        <translation>Please note that `AI` engine is in `Beta` testing and may be unstable. After enabling it, you need to recalibrate the motion!</translation>
    </message>
    <message>
        <source>请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！</source>
        <translation>Adv settings may break calib. Read help before toggle!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>未连接到接收器，修改失败!</source>
        <translation>Not connected to the receiver, modification failed!</translation>
    </message>
    <message>
        <source>校准中，请勿重复触发校准！</source>
        <translation>Calibrating, do not trigger calibration again!</translation>
    </message>
    <message>
        <source>未检测到节点连接，更新失败!</source>
        <translation>No node detected, update fail!</translation>
    </message>
    <message>
        <source>未检测到节点连接！</source>
        <translation>No node connection detected!</translation>
    </message>
    <message>
        <source>校准异常</source>
        <translation>Calibration Error</translation>
    </message>
    <message>
        <source>同步姿态和校准信息失败</source>
        <translation>Sync posture and calibration info failed</translation>
    </message>
    <message>
        <source>保存设置失败，将自动重试：</source>
        <translation>Saving the settings failed; retrying automatically:</translation>
    </message>
    <message>
        <source>最近的设置更改未能保存，已经丢失：</source>
        <translation>The latest settings changes could not be saved and are lost:</translation>
    </message>
    <message>
        <source>校准时接收器已断开连接，请重新连接接收器后再校准</source>
        <translation>The receiver was lost during the calibration; connect it again, then calibrate</translation>
    </message>
    <message>
        <source>文件是空的，不是 glTF/VRM 文件</source>
        <translation>The file is empty: it is not a glTF/VRM file</translation>
    </message>
    <message>
        <source>这不是 glTF/VRM 文件</source>
        <translation>This is not a glTF/VRM file</translation>
    </message>
    <message>
        <source>不导入 VRM 1.0 模型，请使用 VRM 0.x 模型</source>
        <translation>VRM 1.0 avatars are not imported; use a VRM 0.x avatar</translation>
    </message>
    <message>
        <source>接收器已断开，固件更新已中止，请重新插入接收器后再次更新</source>
        <translation>The receiver was lost: the firmware update stopped. Plug the receiver in again and update again.</translation>
    </message>
    <message>
        <source>未连接节点数</source>
        <translation>Unconnected nodes</translation>
    </message>
    <message>
        <source>建议查看右侧帮助链接了解具体原因</source>
        <translation>check the help link on the right for the cause</translation>
    </message>
    <message>
        <source>校准时以下节点已断开连接，请检查节点后再校准</source>
        <translation>These trackers were lost during the calibration; check them, then calibrate again</translation>
    </message>
    <message>
        <source>跟踪器没有应答，操作已放弃</source>
        <translation>No tracker answered; the operation was given up</translation>
    </message>
    <message>
        <source>接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机</source>
        <translation>The receiver was disconnected, so the trackers could not be restarted. These trackers hold the new firmware; switch them off and on again</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，已移开并新建日志</source>
        <translation>A log file was not a regular file; it was moved aside and a new log begun</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，且无法移开，此日志不再写入</source>
        <translation>A log file is not a regular file and could not be moved aside; this log is not written</translation>
    </message>
    <message>
        <source>无法打开链接，请在浏览器中打开此地址</source>
        <translation>The link could not be opened; open this address in a browser</translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Chest|Waist Follow HMD</translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation>Ankle Height</translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation>Sternum Length</translation>
    </message>
    <message>
        <source>脚长</source>
        <translation>Foot Length</translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation>Pelvis Height</translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation>Leg Distance</translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation>Lower Arm Length</translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation>Lower Leg Length</translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation>Head-Neck Height</translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation>Height Scale Ratio</translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation>Shoulder Width</translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation>Spine Length</translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation>Upper Arm Length</translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation>Upper Leg Length</translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation>VR HMD Depth</translation>
    </message>
    <message>
        <source>缩放后身高</source>
        <translation>Scaled Height</translation>
    </message>
    <message>
        <source>骨架原始身高</source>
        <translation>Skeleton Original Height</translation>
    </message>
    <message>
        <source>骨骼原始节点高度(cm)</source>
        <translation>Skeleton Original Node Height (cm)</translation>
    </message>
    <message>
        <source>眼睛高度</source>
        <translation>Eye Height</translation>
    </message>
    <message>
        <source>肩膀高度</source>
        <translation>Shoulder Height</translation>
    </message>
    <message>
        <source>鸠尾高度</source>
        <translation>Xiphoid Height</translation>
    </message>
    <message>
        <source>胯部高度</source>
        <translation>Hip Height</translation>
    </message>
    <message>
        <source>尾骨高度</source>
        <translation>Tailbone Height</translation>
    </message>
    <message>
        <source>膝盖高度</source>
        <translation>Knee Height</translation>
    </message>
    <message>
        <source>VR自动身高</source>
        <translation>VR Auto Height</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>此文件夹中的 Tarvix 已在运行（或正在退出）。
请使用已打开的窗口，或等它退出后再启动。
文件夹：%1</source>
        <translation>Tarvix is already running in this folder (or is still closing).
Use its window, or start it again once it has ended.
Folder: %1</translation>
    </message>
</context>
</TS>
