<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar_SA" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation>بانتظار الاتصال</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>جارٍ الاتصال</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>متصل</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>غير متصل</translation>
    </message>
    <message>
        <source>可连接</source>
        <translation>متاح</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>خطأ في الاتصال</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>电池</source>
        <translation>البطارية</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>الإشارة</translation>
    </message>
    <message>
        <source>磁场</source>
        <translation>شدة المجال</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>اتصال</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>إيقاف التشغيل</translation>
    </message>
    <message>
        <source>动捕模式</source>
        <translation>وضع الالتقاط</translation>
    </message>
    <message>
        <source>日志窗口</source>
        <translation>نافذة السجل</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>إعدادات متقدمة</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>تحميل الإعدادات</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>تصدير الإعدادات</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>استعادة الافتراضي</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>دليل المساعدة</translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation>معايرة عامة</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>معايرة</translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation>معايرة متقدمة</translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation>وضع 6 محاور</translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation>وضع مضاد للمغناطيس</translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation>تنعيم الحركة</translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation>معايرة متماثلة</translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation>IK الأرض</translation>
    </message>
    <message>
        <source>脚底</source>
        <translation>باطن القدم</translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation>الكتفان</translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation>عقد 6 محاور</translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation>ضبط السمت</translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation>تخطي الانتظار</translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation>موضع النظارة وزاويتها</translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation>منع انزلاق القدم</translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation>IK تصادم الأرض</translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation>ضبط تلقائي</translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation>عتبة الضبط</translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation>عتبة اكتشاف الضبط</translation>
    </message>
    <message>
        <source>40 </source>
        <translation>40 </translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>الصدر|الخصر يتبع النظارة</translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation>عقد `SteamVR`</translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation>إخفاء المطفأ</translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation>دمج عقد الساقين</translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation>تشخيص الموضع</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>المسافة</translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation>مسافة نسخة الهيكل</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation>ارتفاع الأرض الافتراضية</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>سم</translation>
    </message>
    <message>
        <source>AI引擎</source>
        <translation>محرك AI</translation>
    </message>
    <message>
        <source>「原地行走 &amp; 替换位置」功能</source>
        <translation>「المشي الموضعي &amp; تبديل الموضع」</translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation>المشي الموضعي</translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation>مشاية افتراضية</translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation>سرعة ثابتة</translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation>تحريك بالعصا</translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation>معامل المشي</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation>تبديل المتحكم</translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation>الأيسر</translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation>الأيمن</translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation>ضبط سمت الذراع</translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation>تبديل موضع المتحكم</translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation>نقرتان على الخصر</translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation>نقرتان على الصدر</translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation>مخزن الإطارات</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>عكس يمين-يسار</translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation>تصفير الأصل</translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation>فاصل الضبط التلقائي</translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation>قفل الإزاحة</translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation>قفل الارتفاع</translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation>إزاحة الموضع (م)</translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation>زاوية السمت (°)</translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation>تجميد</translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation>إخراج VMC</translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation>منفذ VMC</translation>
    </message>
    <message>
        <source>VMC 缩放</source>
        <translation>مقياس VMC</translation>
    </message>
    <message>
        <source>1.000</source>
        <translation>1.000</translation>
    </message>
    <message>
        <source>VR 输出</source>
        <translation>إخراج VR</translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation>تسجيل الحركة</translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation>تصدير الحركة</translation>
    </message>
    <message>
        <source>根动画</source>
        <translation>حركة الجذر</translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation>إضافة وضعية T</translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation>تحميل دون اتصال</translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation>إجمالي الإطارات</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation>الانتقال إلى إطار</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>تكرار</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>سرعة التشغيل</translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation>تعويض الفخذ</translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation>تعويض الساق</translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation>الكتف &amp; IK</translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation>ضبط الهيكل يدويًا</translation>
    </message>
    <message>
        <source>骨架导入</source>
        <translation>استيراد الهيكل</translation>
    </message>
    <message>
        <source>应用导入骨架</source>
        <translation>تطبيق الهيكل المستورد</translation>
    </message>
    <message>
        <source>显示骨架提示窗</source>
        <translation>إظهار نافذة تلميح الهيكل</translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation>إعدادات الجهاز</translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation>تحديث البرنامج الثابت للمتتبع</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>الحالي</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation>المتاح</translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation>تقدم التحديث</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>接收器固件更新</source>
        <translation>برنامج المستقبل الثابت</translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation>معايرة المتتبع</translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation>معايرة الجيروسكوب</translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation>معايرة المجال المغناطيسي</translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation>معايرة مبسطة للمجال المغناطيسي</translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation>قناة الاتصال</translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation>إعادة ضبط القناة</translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation>قناة الاتصال 1</translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation>RGB المتتبع</translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation>قد يقلل عمر البطارية</translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation>تحديث RGB</translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation>مضاد مغناطيسي</translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation>التغيير يقلل مدى الاتصال</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>قدرة البث</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>إعدادات النظام</translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation>تشخيص تسجيل البيانات</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>بدء التسجيل</translation>
    </message>
    <message>
        <source>系统语言</source>
        <translation>لغة النظام</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>اختيار اللغة</translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation>لون السمة</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>اختيار السمة</translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation>اختصارات النظام</translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation>معايرة سمت VR</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>معايرة الحركة</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>معايرة الحركة المتقدمة</translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation>المشي الموضعي VR</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>البث</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>المنفذ</translation>
    </message>
    <message>
        <source>3D渲染</source>
        <translation>العرض 3D</translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation>شريط عنوان النظام</translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation>فرض إعادة تثبيت تعريف SteamVR</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>تثبيت التعريف</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>تحديث البرنامج</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>إصدار جديد</translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation>التحقق من التحديث</translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation>معلمات الالتقاط</translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation>إعدادات الهيكل</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>التكوين</translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation>انقر لتعيين اختصار</translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation>اضغط مفتاحًا لتعيين الاختصار</translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation>اسحب الملف وأفلته هنا</translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation>استعراض ملف</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>اسم العقدة</translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation>مستوى البطارية</translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation>جودة الاتصال</translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation>الإشارة المستقبلة</translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation>الإشارة السلبية</translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation>المجال المغناطيسي النسبي</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>التسارع</translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation>الجيروسكوب</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>إيقاف مؤقت</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>بدء التسجيل</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>إيقاف التسجيل</translation>
    </message>
    <message>
        <source>重新录制</source>
        <translation>إعادة التسجيل</translation>
    </message>
    <message>
        <source>结束记录</source>
        <translation>إنهاء التسجيل</translation>
    </message>
    <message>
        <source>打开设置文件</source>
        <translation>فتح ملف الإعدادات</translation>
    </message>
    <message>
        <source>打开录制文件</source>
        <translation>فتح تسجيل</translation>
    </message>
    <message>
        <source>保存录制文件</source>
        <translation>حفظ ملف التسجيل</translation>
    </message>
    <message>
        <source>点击展开查看</source>
        <translation>انقر للتوسيع</translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation>حساب تلقائي أثناء المعايرة</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>تعويض الدوران</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>تعويض الميل الجانبي</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>تعويض الارتفاع</translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation>زاوية الساق الافتراضية</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>النطاق الخطي</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>تطبيق التعويض</translation>
    </message>
</context>
<context>
    <name>capP_o</name>
    <message>
        <source>合掌约束</source>
        <translation>قيد الكفين</translation>
    </message>
    <message>
        <source>合掌约束幅度</source>
        <translation>مقدار قيد الكفين</translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation>قيد وضعية A</translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation>مقدار قيد وضعية A</translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation>تصحيح صدر VR</translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation>قيد ميل الرأس</translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation>قيد ميل الصدر والخصر</translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation>مرونة الخصر</translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation>IK أفقي</translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation>زاوية ثني الساق</translation>
    </message>
    <message>
        <source>纵向 IK</source>
        <translation>IK عمودي</translation>
    </message>
    <message>
        <source>IK 权重</source>
        <translation>وزن IK</translation>
    </message>
    <message>
        <source>前后联动</source>
        <translation>ربط أمام-خلف</translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation>حساسية الكتف أمامًا وخلفًا</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>النطاق الخطي</translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation>ربط أعلى-أسفل</translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation>حساسية الكتف أعلى وأسفل</translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation>قيد الكاحل</translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation>ربط الكتف</translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation>حساب تلقائي أثناء المعايرة</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>تعويض الدوران</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>تعويض الميل الجانبي</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>تعويض الارتفاع</translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation>زاوية الفخذ الافتراضية</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>النطاق الخطي</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>تطبيق التعويض</translation>
    </message>
</context>
<context>
    <name>code</name>
    <message>
        <source>Tarvix惯性动捕</source>
        <translation>Tarvix لالتقاط الحركة بالقصور الذاتي</translation>
    </message>
    <message>
        <source>正在完成固件更新，完成后程序将自动关闭</source>
        <translation>جارٍ إنهاء تحديث البرنامج الثابت، وسيُغلق البرنامج تلقائيًا عند الانتهاء</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>حسنًا</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>مجلد</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>ملف</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>ملف %1</translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>腰部</source>
        <translation>الخصر</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>الفخذ الأيسر</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>الفخذ الأيمن</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>الساق اليسرى</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>الساق اليمنى</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>القدم اليسرى</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>القدم اليمنى</translation>
    </message>
    <message>
        <source>胸部</source>
        <translation>الصدر</translation>
    </message>
    <message>
        <source>头部</source>
        <translation>الرأس</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>العضد الأيسر</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>العضد الأيمن</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>الساعد الأيسر</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>الساعد الأيمن</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>اليد اليسرى</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>اليد اليمنى</translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation>تم تغيير اللغة، بعض أجزاء الواجهة تتطلب إعادة تشغيل البرنامج!</translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation>بدء المعايرة: اترك كل المتتبعات ثابتة ~8 ثوانٍ. الحركة تُفشل المعايرة!</translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation>بدء جمع البيانات، يستغرق نحو 6 ثوانٍ!</translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation>فشلت المعايرة، خطأ في الاتصال!</translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation>اكتشفت بعض العقد حركة أو اهتزازًا، فشلت المعايرة!</translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation>اكتملت معايرة الجيروسكوب!</translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation>تمت إزالة التعريف القديم!</translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation>فشل تثبيت التعريف، يرجى التحقق
1. هل SteamVR مغلق
2. هل القرص ممتلئ
بعد التحقق يمكنك فرض إعادة تثبيت التعريف من صفحة الإعدادات!</translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation>اكتمل تثبيت التعريف
يجب إعادة تشغيل SteamVR ليسري!</translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation>خطأ في فحص تثبيت تعريف SteamVR!</translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation>لا يوجد مجلد تعريفات في SteamVR؛ لم يُثبَّت التعريف</translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation>لم يُكتشف تثبيت، تم تخطي تثبيت التعريف، يمكنك التثبيت يدويًا</translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation>لم يُكتشف تعريف مثبت، تثبيت التعريف لأول مرة</translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation>بدء التثبيت القسري للتعريف</translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation>تم اكتشاف التعريف</translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation>تم اكتشاف إصدار جديد من التعريف، سيتم التحديث</translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation>تم اكتشاف تكرار في الاختصارات!</translation>
    </message>
    <message>
        <source>快捷键注册失败：</source>
        <translation>فشل تسجيل الاختصار: </translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>تحذير!</translation>
    </message>
    <message>
        <source>修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!</source>
        <translation>تغيير القناة محفوف بالمخاطر؛ اقرأ المساعدة وانقر عدة مرات لفتحه!</translation>
    </message>
    <message>
        <source>剩余次数:</source>
        <translation>المحاولات المتبقية:</translation>
    </message>
    <message>
        <source>当前通信频道是默认频道，无需修改!</source>
        <translation>قناة الاتصال الحالية هي القناة الافتراضية، لا حاجة للتغيير!</translation>
    </message>
    <message>
        <source>当前通信频道已是频道1，无需修改!</source>
        <translation>قناة الاتصال الحالية هي القناة 1 بالفعل، لا حاجة للتغيير!</translation>
    </message>
    <message>
        <source>频道检测失败，请重试!</source>
        <translation>فشل اكتشاف القناة، يرجى المحاولة مجددًا!</translation>
    </message>
    <message>
        <source>修改通信频道成功!</source>
        <translation>تم تغيير قناة الاتصال بنجاح!</translation>
    </message>
    <message>
        <source>检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!</source>
        <translation>بعض العقد فقط متصلة. لم تتغير قناة العقد غير المتصلة، ولن تتصل حتى تُعاد ضبط القناة!</translation>
    </message>
    <message>
        <source>修改通信频道失败，建议查看右侧帮助链接，重置频道！</source>
        <translation>فشل تغيير قناة الاتصال. راجع رابط المساعدة على اليمين وأعد ضبط القناة!</translation>
    </message>
    <message>
        <source>3D 渲染已开启，重启生效</source>
        <translation>العرض 3D مفعّل، يسري بعد إعادة التشغيل</translation>
    </message>
    <message>
        <source>3D 渲染已关闭，重启生效</source>
        <translation>العرض 3D معطّل، يسري بعد إعادة التشغيل</translation>
    </message>
    <message>
        <source>系统标题栏启动，重启生效</source>
        <translation>شريط عنوان النظام مفعّل، يسري بعد إعادة التشغيل</translation>
    </message>
    <message>
        <source>系统标题栏关闭，重启生效</source>
        <translation>شريط عنوان النظام معطّل، يسري بعد إعادة التشغيل</translation>
    </message>
    <message>
        <source>固件文件解析异常</source>
        <translation>خطأ في تحليل ملف البرنامج الثابت</translation>
    </message>
    <message>
        <source>异常错误</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>以下节点更新失败，请重新更新</source>
        <translation>فشل تحديث العقد التالية، أعد التحديث</translation>
    </message>
    <message>
        <source>接收器更新失败，请重新更新</source>
        <translation>فشل تحديث المستقبل، أعد المحاولة</translation>
    </message>
    <message>
        <source>已取消更新！</source>
        <translation>تم إلغاء التحديث!</translation>
    </message>
    <message>
        <source>固件更新成功，新固件版本是</source>
        <translation>نجح تحديث البرنامج الثابت، الإصدار الجديد هو</translation>
    </message>
    <message>
        <source>以下节点已更新完成，跟踪器将在10秒后自动重启。</source>
        <translation>تم تحديث العقد التالية، وستُعاد تشغيل المتتبعات تلقائيًا بعد 10 ثوانٍ</translation>
    </message>
    <message>
        <source>重新插拔接收器生效。</source>
        <translation>أعد توصيل المستقبل للتطبيق.</translation>
    </message>
    <message>
        <source>未连接到接收器，更新失败!</source>
        <translation>غير متصل بالمستقبل، فشل التحديث!</translation>
    </message>
    <message>
        <source>更新RGB完成，如未生效，请再次更新！</source>
        <translation>اكتمل تحديث RGB، إن لم يظهر أثره فأعد التحديث!</translation>
    </message>
    <message>
        <source>LED颜色设置失败</source>
        <translation>فشل ضبط لون LED</translation>
    </message>
    <message>
        <source>一次最多只能校准 8 个节点！</source>
        <translation>يمكن معايرة 8 عقد كحد أقصى في كل مرة!</translation>
    </message>
    <message>
        <source>
其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮</source>
        <translation>
أوقف تشغيل العقد خارج العلبة! أوقف الكل ثم شغّل العقد داخل العلبة</translation>
    </message>
    <message>
        <source>请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个</source>
        <translation>ضع كل المتتبعات المتصلة في علبة الشحن كما في الصورة، ونقاط الشحن للأعلى، بفاصل فتحة واحدة، 8 كحد أقصى في كل مرة</translation>
    </message>
    <message>
        <source>部分开启得节点方向不一致，请检查！</source>
        <translation>اتجاه بعض العقد المشغّلة غير متطابق، يرجى التحقق!</translation>
    </message>
    <message>
        <source>节点朝向不一致，请检查后再校准</source>
        <translation>اتجاه العقد غير متطابق، تحقق قبل المعايرة</translation>
    </message>
    <message>
        <source>音频设备初始化失败</source>
        <translation>فشل تهيئة جهاز الصوت</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！</source>
        <translation>بدء المعايرة: أبعد العلبة عن الحواسيب المحمولة ومكبرات الصوت والمراوح وغيرها من المصادر المغناطيسية، وعند سماع الصوت أمسكها بيدك وارسم 8 في الهواء!</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！</source>
        <translation>بدء المعايرة: أبعد العلبة عن الحواسيب المحمولة ومكبرات الصوت والمراوح وغيرها من المصادر المغناطيسية، وأدِرها كما في الفيديو!</translation>
    </message>
    <message>
        <source>请将手持</source>
        <translation>يرجى الإمساك</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>الوقت المتبقي</translation>
    </message>
    <message>
        <source>磁场校准完成！</source>
        <translation>اكتملت معايرة المجال المغناطيسي!</translation>
    </message>
    <message>
        <source>以下节点磁场数据不足：</source>
        <translation>بيانات المجال المغناطيسي غير كافية لـ: </translation>
    </message>
    <message>
        <source>请将充电盒顶部商标向上，水平旋转两圈</source>
        <translation>أدر علبة الشحن والشعار العلوي للأعلى دورتين أفقيًا.</translation>
    </message>
    <message>
        <source>请将充电盒翻转180度，顶部商标向下，水平旋转两圈</source>
        <translation>اقلب علبة الشحن 180 درجة والشعار العلوي للأسفل، وأدرها دورتين أفقيًا.</translation>
    </message>
    <message>
        <source>请将充电盒先后旋转90度，正面开口向上，水平旋转两圈</source>
        <translation>أدر علبة الشحن 90 درجة والفتحة الأمامية للأعلى، وأدرها دورتين أفقيًا.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向上，水平旋转两圈</source>
        <translation>أدر علبة الشحن 90 درجة لليمين ومنفذ الشحن للأعلى، وأدرها دورتين أفقيًا.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，正面开口向下，水平旋转两圈</source>
        <translation>أدر علبة الشحن 90 درجة لليمين والفتحة الأمامية للأسفل، وأدرها دورتين أفقيًا.</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向下，水平旋转两圈</source>
        <translation>أدر علبة الشحن 90 درجة لليمين ومنفذ الشحن للأسفل، وأدرها دورتين أفقيًا.</translation>
    </message>
    <message>
        <source>加载失败，错误码:</source>
        <translation>فشل التحميل، الرمز:</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>معايرة الحركة</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>معايرة الحركة المتقدمة</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>معايرة</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>بدء المعايرة</translation>
    </message>
    <message>
        <source>未知异常</source>
        <translation>خطأ غير معروف</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能</source>
        <translation>استبدال العقدة مضبوط لكنه غير مفعّل؛ تم تعطيله</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法</source>
        <translation>الاستبدال نشط والعقدة الأصلية تعمل. ربما لمسة خاطئة. راجع المساعدة</translation>
    </message>
    <message>
        <source>校准失败，腿上4个点位需要全部佩戴</source>
        <translation>فشلت المعايرة، يجب ارتداء متتبع في كل من المواضع الأربعة على الساقين.</translation>
    </message>
    <message>
        <source>不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴</source>
        <translation>وضع المعايرة غير مطابق، تأكد من ارتداء كل متتبعات هذا الوضع</translation>
    </message>
    <message>
        <source>没有检测到 `VR` 连接，开启 `VR` 输出选项无效</source>
        <translation>لم يُكتشف `VR`؛ خيار إخراج `VR` غير فعال</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动切换到模型：`no_foot`</source>
        <translation>لم تُكتشف حساسات القدم، التبديل تلقائيًا إلى النموذج: `no_foot`.</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`</source>
        <translation>لم تُكتشف حساسات القدم، تفعيل `محرك AI` تلقائيًا والتبديل إلى النموذج: `no_foot`.</translation>
    </message>
    <message>
        <source>头显当前高度获取异常，获取高度是</source>
        <translation>خطأ في قراءة ارتفاع النظارة، الارتفاع هو</translation>
    </message>
    <message>
        <source>未检测到头显连接，自动切换模式为</source>
        <translation>لم تُكتشف النظارة، التبديل التلقائي إلى الوضع</translation>
    </message>
    <message>
        <source>请立即摆出apose，并尽可能保持完全静止！！！</source>
        <translation>اتخذ وضعية A فورًا وابقَ ثابتًا تمامًا!!!</translation>
    </message>
    <message>
        <source>信号质量较差，退出校准</source>
        <translation>جودة الإشارة ضعيفة، الخروج من المعايرة</translation>
    </message>
    <message>
        <source>以下节点发送校准数据失败, 请重新校准</source>
        <translation>فشلت العقد التالية في إرسال بيانات المعايرة، يرجى إعادة المعايرة</translation>
    </message>
    <message>
        <source>以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常</source>
        <translation>قد يحتاج جيروسكوب العقد التالية إلى معايرة، أو أن حركة الجسم أثناء المعايرة سببت قيمًا غير طبيعية</translation>
    </message>
    <message>
        <source>请摆出如图所示姿势并保持，倒计时后开始记录</source>
        <translation>اتخذ الوضعية كما في الصورة واثبت، يبدأ التسجيل بعد العد التنازلي</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>بدء التسجيل</translation>
    </message>
    <message>
        <source>计算身高</source>
        <translation>حساب الطول</translation>
    </message>
    <message>
        <source>如差异较大请校准头显高度</source>
        <translation>إذا كان الفرق كبيرًا فعاير ارتفاع النظارة</translation>
    </message>
    <message>
        <source>身高差异较大，请确认是否符合预期，头显测量身高</source>
        <translation>فرق كبير في الطول، تحقق إن كان متوقعًا، الطول المقيس بالنظارة</translation>
    </message>
    <message>
        <source>设置身高</source>
        <translation>ضبط الطول</translation>
    </message>
    <message>
        <source>磁场变化较大</source>
        <translation>تغير كبير في المجال المغناطيسي</translation>
    </message>
    <message>
        <source>上半身磁场差异较大</source>
        <translation>فرق كبير في المجال المغناطيسي في الجزء العلوي من الجسم</translation>
    </message>
    <message>
        <source>下半身磁场差异较大</source>
        <translation>فرق كبير في المجال المغناطيسي في الجزء السفلي من الجسم</translation>
    </message>
    <message>
        <source>校准完成</source>
        <translation>اكتملت المعايرة</translation>
    </message>
    <message>
        <source>磁场检测不稳定，可能影响动捕效果，建议检查</source>
        <translation>قراءة المجال المغناطيسي غير مستقرة، قد يؤثر ذلك على الالتقاط، يوصى بالتحقق</translation>
    </message>
    <message>
        <source>未连接到接收器</source>
        <translation>غير متصل بالمستقبل</translation>
    </message>
    <message>
        <source>请等待连接稳定后重试，剩余时间:</source>
        <translation>انتظر حتى يستقر الاتصال ثم أعد المحاولة، الوقت المتبقي:</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>الإصدار</translation>
    </message>
    <message>
        <source>部分节点固件版本较低，请更新固件，要求最低版本是:</source>
        <translation>البرنامج الثابت لبعض العقد قديم، يرجى التحديث، الحد الأدنى للإصدار:</translation>
    </message>
    <message>
        <source>未检测到`Steamvr`启动</source>
        <translation>لم يُكتشف `Steamvr`</translation>
    </message>
    <message>
        <source>未进行动作校准</source>
        <translation>لم تُجرَ معايرة الحركة</translation>
    </message>
    <message>
        <source>未检测到动作校准！</source>
        <translation>لم تُكتشف معايرة الحركة!</translation>
    </message>
    <message>
        <source>所选路径不存在</source>
        <translation>المسار المحدد غير موجود</translation>
    </message>
    <message>
        <source>开始导出</source>
        <translation>بدء التصدير</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>نجح التصدير!</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>فشل التصدير!</translation>
    </message>
    <message>
        <source>六轴开关改变，需要重新完成动作校准！</source>
        <translation>تغيّر وضع 6 محاور، أعد معايرة الحركة!</translation>
    </message>
    <message>
        <source>需要重启 SteamVR 后配置生效！</source>
        <translation>أعد تشغيل SteamVR للتطبيق!</translation>
    </message>
    <message>
        <source>开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。</source>
        <translation>قد يتعارض تفعيل هذه الميزة مع بعض وظائف بث VirtualDesktop. انقر رابط المساعدة على اليمين للتفاصيل.</translation>
    </message>
    <message>
        <source>SteamVR 驱动开关文件写入失败</source>
        <translation>تعذرت كتابة ملف مفتاح تعريف SteamVR</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>المنفذ مشغول</translation>
    </message>
    <message>
        <source>IO连接错误</source>
        <translation>خطأ في اتصال الإدخال/الإخراج</translation>
    </message>
    <message>
        <source>没有合适的端口</source>
        <translation>لا يوجد منفذ مناسب</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>خطأ غير معروف</translation>
    </message>
    <message>
        <source>已连接！</source>
        <translation>متصل!</translation>
    </message>
    <message>
        <source>连接成功!</source>
        <translation>تم الاتصال بنجاح!</translation>
    </message>
    <message>
        <source>连接接收器异常</source>
        <translation>خطأ في الاتصال بالمستقبل</translation>
    </message>
    <message>
        <source>检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！</source>
        <translation>تم اكتشاف تثبيت `com0com`؛ يُنصح بإزالته، وإلا فلن يتمكن Tarvix من الاتصال بالمستقبل أو استقبال الإشارة!</translation>
    </message>
    <message>
        <source>tarvix steamvr 插件异常，无法找到空间坐标系</source>
        <translation>خطأ في إضافة Tarvix لـ SteamVR، لم يُعثر على الإحداثيات المكانية</translation>
    </message>
    <message>
        <source>内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！</source>
        <translation>فشل إنشاء القناة الداخلية، تحقق من فتح عدة نسخ من `tarvix` أو من بقاء عملية عميل سابق لم يُغلق!</translation>
    </message>
    <message>
        <source>接收器已断开连接</source>
        <translation>انقطع اتصال المستقبل</translation>
    </message>
    <message>
        <source>检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准</source>
        <translation>تم اكتشاف بيانات هيكل جديدة واستيرادها، راجع صفحة استيراد الهيكل للتفاصيل! تلزم إعادة معايرة الحركة</translation>
    </message>
    <message>
        <source>同步传感器配置出错，考虑USB连接问题！</source>
        <translation>خطأ في مزامنة إعدادات الحساسات، تحقق من اتصال USB!</translation>
    </message>
    <message>
        <source>同步传感器配置失败，请重试</source>
        <translation>فشلت مزامنة إعدادات الحساسات، أعد المحاولة</translation>
    </message>
    <message>
        <source>抗磁算法已修改，建议重新进行动作校准</source>
        <translation>تم تعديل خوارزمية مقاومة المغناطيس، يوصى بإعادة معايرة الحركة</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>تعذر إنشاء المجلد: </translation>
    </message>
    <message>
        <source>加载设置成功：</source>
        <translation>تم تحميل الإعدادات:</translation>
    </message>
    <message>
        <source>导入设置错误：</source>
        <translation>خطأ في استيراد الإعدادات:</translation>
    </message>
    <message>
        <source>导出设置成功：</source>
        <translation>تم تصدير الإعدادات:</translation>
    </message>
    <message>
        <source>导出设置失败：</source>
        <translation>خطأ في تصدير الإعدادات:</translation>
    </message>
    <message>
        <source>已恢复默认设置</source>
        <translation>تمت استعادة الإعدادات الافتراضية</translation>
    </message>
    <message>
        <source>导入骨架信息</source>
        <translation>استيراد بيانات الهيكل</translation>
    </message>
    <message>
        <source>腰胯到大腿根部</source>
        <translation>من الورك إلى أصل الفخذ</translation>
    </message>
    <message>
        <source>第一段脊柱</source>
        <translation>الجزء الأول من العمود الفقري</translation>
    </message>
    <message>
        <source>第二段脊柱</source>
        <translation>الجزء الثاني من العمود الفقري</translation>
    </message>
    <message>
        <source>第三段脊柱</source>
        <translation>الجزء الثالث من العمود الفقري</translation>
    </message>
    <message>
        <source>上胸长度</source>
        <translation>طول أعلى الصدر</translation>
    </message>
    <message>
        <source>颈部长度</source>
        <translation>طول الرقبة</translation>
    </message>
    <message>
        <source>肩宽</source>
        <translation>عرض الكتفين</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>الفخذ الأيسر</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>الفخذ الأيمن</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>الساق اليسرى</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>الساق اليمنى</translation>
    </message>
    <message>
        <source>左脚长</source>
        <translation>طول القدم اليسرى</translation>
    </message>
    <message>
        <source>右脚长</source>
        <translation>طول القدم اليمنى</translation>
    </message>
    <message>
        <source>脚部数据未配置，将采用标准模型脚部信息</source>
        <translation>بيانات القدم غير مضبوطة، ستُستخدم قدما النموذج القياسي</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>العضد الأيسر</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>العضد الأيمن</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>الساعد الأيسر</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>الساعد الأيمن</translation>
    </message>
    <message>
        <source>估算模型总高度</source>
        <translation>الطول الكلي المقدر للنموذج</translation>
    </message>
    <message>
        <source>骨骼数据无效，未导入</source>
        <translation>بيانات الهيكل غير صالحة، لم تُستورد</translation>
    </message>
    <message>
        <source>开始解析</source>
        <translation>بدء التحليل</translation>
    </message>
    <message>
        <source>导入骨骼出现异常</source>
        <translation>خطأ في استيراد الهيكل</translation>
    </message>
    <message>
        <source>导入骨架成功，自动应用骨架数据</source>
        <translation>نجح استيراد الهيكل، تُطبَّق بياناته تلقائيًا</translation>
    </message>
    <message>
        <source>请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准</source>
        <translation>لا تمِل جانبًا، أبقِ ساقيك أمام جسمك مباشرة وذراعيك متماثلتين، تبدأ المعايرة بعد 3 ثوانٍ.</translation>
    </message>
    <message>
        <source>开始航向校准，请保持静止</source>
        <translation>بدء معايرة السمت، ابقَ ثابتًا</translation>
    </message>
    <message>
        <source>头显侧歪角度</source>
        <translation>زاوية ميل النظارة</translation>
    </message>
    <message>
        <source>绑带侧歪角度</source>
        <translation>زاوية ميل الحزام</translation>
    </message>
    <message>
        <source>以下节点检测到绑带侧歪，已完成纠正</source>
        <translation>اكتُشف ميل الحزام في العقد التالية وتم تصحيحه</translation>
    </message>
    <message>
        <source>VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显</source>
        <translation>ميل النظارة كبير جدًا، فشلت معايرة السمت. اجعل النظارة مستوية</translation>
    </message>
    <message>
        <source>朝向错误，跳过校准</source>
        <translation>اتجاه خاطئ؛ تم تخطي المعايرة</translation>
    </message>
    <message>
        <source>校准异常！</source>
        <translation>خطأ في المعايرة!</translation>
    </message>
    <message>
        <source>广播端口已启动</source>
        <translation>تم تشغيل منفذ البث</translation>
    </message>
    <message>
        <source>广播端口启动失败</source>
        <translation>فشل تشغيل منفذ البث</translation>
    </message>
    <message>
        <source>广播端口已被关闭</source>
        <translation>تم إغلاق منفذ البث</translation>
    </message>
    <message>
        <source>请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！</source>
        <translation>تنبيه: محرك `AI` في مرحلة `Beta` وقد يكون غير مستقر. بعد تفعيله تلزم إعادة معايرة الحركة!</translation>
    </message>
    <message>
        <source>请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！</source>
        <translation>الإعدادات المتقدمة قد تُفسد المعايرة. اقرأ المساعدة قبل التبديل!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>تحذير</translation>
    </message>
    <message>
        <source>未连接到接收器，修改失败!</source>
        <translation>غير متصل بالمستقبل، فشل التعديل!</translation>
    </message>
    <message>
        <source>校准中，请勿重复触发校准！</source>
        <translation>المعايرة جارية، لا تبدأها مرة أخرى!</translation>
    </message>
    <message>
        <source>未检测到节点连接，更新失败!</source>
        <translation>لم تُكتشف أي عقدة، فشل التحديث!</translation>
    </message>
    <message>
        <source>未检测到节点连接！</source>
        <translation>لم يُكتشف اتصال أي عقدة!</translation>
    </message>
    <message>
        <source>校准异常</source>
        <translation>خطأ في المعايرة</translation>
    </message>
    <message>
        <source>同步姿态和校准信息失败</source>
        <translation>فشلت مزامنة الوضعية ومعلومات المعايرة</translation>
    </message>
    <message>
        <source>保存设置失败，将自动重试：</source>
        <translation>فشل حفظ الإعدادات، ستتم إعادة المحاولة تلقائيًا:</translation>
    </message>
    <message>
        <source>最近的设置更改未能保存，已经丢失：</source>
        <translation>تعذّر حفظ آخر تغييرات الإعدادات وقد فُقدت:</translation>
    </message>
    <message>
        <source>校准时接收器已断开连接，请重新连接接收器后再校准</source>
        <translation>انقطع الاتصال بجهاز الاستقبال أثناء المعايرة؛ أعد توصيله ثم أعد المعايرة</translation>
    </message>
    <message>
        <source>文件是空的，不是 glTF/VRM 文件</source>
        <translation>الملف فارغ: ليس ملف glTF/VRM</translation>
    </message>
    <message>
        <source>这不是 glTF/VRM 文件</source>
        <translation>هذا ليس ملف glTF/VRM</translation>
    </message>
    <message>
        <source>不导入 VRM 1.0 模型，请使用 VRM 0.x 模型</source>
        <translation>لا يتم استيراد صور VRM 1.0 الرمزية؛ استخدم صورة VRM 0.x رمزية</translation>
    </message>
    <message>
        <source>接收器已断开，固件更新已中止，请重新插入接收器后再次更新</source>
        <translation>فُقد المستقبل: توقف تحديث البرنامج الثابت. أعد توصيل المستقبل ثم حدّث مرة أخرى.</translation>
    </message>
    <message>
        <source>未连接节点数</source>
        <translation>العقد غير المتصلة</translation>
    </message>
    <message>
        <source>建议查看右侧帮助链接了解具体原因</source>
        <translation>راجع رابط المساعدة على اليمين لمعرفة السبب</translation>
    </message>
    <message>
        <source>校准时以下节点已断开连接，请检查节点后再校准</source>
        <translation>انقطع الاتصال بالعقد التالية أثناء المعايرة؛ تحقق منها ثم أعد المعايرة</translation>
    </message>
    <message>
        <source>跟踪器没有应答，操作已放弃</source>
        <translation>لم يستجب أي متتبع؛ تم التخلي عن العملية</translation>
    </message>
    <message>
        <source>接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机</source>
        <translation>انقطع اتصال المستقبل فتعذّرت إعادة تشغيل المتتبعات. تحمل المتتبعات التالية البرنامج الثابت الجديد؛ أطفئها ثم شغّلها مجددًا</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，已移开并新建日志</source>
        <translation>لم يكن ملف السجل ملفًا عاديًا؛ نُقل جانبًا وبدأ سجل جديد</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，且无法移开，此日志不再写入</source>
        <translation>ملف السجل ليس ملفًا عاديًا ولم يمكن نقله جانبًا؛ لا يُكتب هذا السجل</translation>
    </message>
    <message>
        <source>无法打开链接，请在浏览器中打开此地址</source>
        <translation>تعذّر فتح الرابط؛ افتح هذا العنوان في متصفح</translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>الصدر|الخصر يتبع النظارة</translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation>ارتفاع الكاحل</translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation>طول عظم القص</translation>
    </message>
    <message>
        <source>脚长</source>
        <translation>طول القدم</translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation>ارتفاع الحوض</translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation>المسافة بين الساقين</translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation>طول الساعد</translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation>طول الساق</translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation>ارتفاع الرأس والرقبة</translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation>نسبة تحجيم الطول</translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation>عرض الكتفين</translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation>طول العمود الفقري</translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation>طول العضد</translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation>طول الفخذ</translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation>عمق نظارة VR</translation>
    </message>
    <message>
        <source>缩放后身高</source>
        <translation>الطول بعد التحجيم</translation>
    </message>
    <message>
        <source>骨架原始身高</source>
        <translation>الطول الأصلي للهيكل</translation>
    </message>
    <message>
        <source>骨骼原始节点高度(cm)</source>
        <translation>الارتفاع الأصلي للعقد (سم)</translation>
    </message>
    <message>
        <source>眼睛高度</source>
        <translation>ارتفاع العينين</translation>
    </message>
    <message>
        <source>肩膀高度</source>
        <translation>ارتفاع الكتفين</translation>
    </message>
    <message>
        <source>鸠尾高度</source>
        <translation>ارتفاع الناتئ الخنجري</translation>
    </message>
    <message>
        <source>胯部高度</source>
        <translation>ارتفاع الورك</translation>
    </message>
    <message>
        <source>尾骨高度</source>
        <translation>ارتفاع العصعص</translation>
    </message>
    <message>
        <source>膝盖高度</source>
        <translation>ارتفاع الركبة</translation>
    </message>
    <message>
        <source>VR自动身高</source>
        <translation>الطول التلقائي في VR</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>此文件夹中的 Tarvix 已在运行（或正在退出）。
请使用已打开的窗口，或等它退出后再启动。
文件夹：%1</source>
        <translation>Tarvix قيد التشغيل بالفعل في هذا المجلد (أو لا يزال قيد الإغلاق).
استخدم نافذته، أو شغّله مرة أخرى بعد أن ينتهي.
المجلد: %1</translation>
    </message>
</context>
</TS>
