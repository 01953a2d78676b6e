<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已断开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电池</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁场</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动捕模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>脚底</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>40 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>距离</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI引擎</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>「原地行走 &amp; 替换位置」功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VMC 缩放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1.000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VR 输出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>根动画</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>骨架导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用导入骨架</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示骨架提示窗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收器固件更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>广播</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D渲染</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加速度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>capP_o</name>
    <message>
        <source>合掌约束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合掌约束幅度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纵向 IK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IK 权重</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>前后联动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>腰部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左脚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右脚</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>胸部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>头部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左手</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右手</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>脚长</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
