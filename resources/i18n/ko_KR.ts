<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="zh_CN">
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
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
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
