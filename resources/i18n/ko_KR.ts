<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation>연결 대기</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>연결 중</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>연결됨</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>연결 끊김</translation>
    </message>
    <message>
        <source>可连接</source>
        <translation>연결 가능</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>연결 오류</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>이름</translation>
    </message>
    <message>
        <source>电池</source>
        <translation>배터리</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>신호</translation>
    </message>
    <message>
        <source>磁场</source>
        <translation>자기장</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>상태</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>전원 끄기</translation>
    </message>
    <message>
        <source>动捕模式</source>
        <translation>모캡 모드</translation>
    </message>
    <message>
        <source>日志窗口</source>
        <translation>로그 창</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>고급 설정</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>설정 불러오기</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>설정 내보내기</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>기본값 복원</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>도움말</translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation>일반 보정</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>보정</translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation>고급 보정</translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation>6축 모드</translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation>자기 방지 모드</translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation>동작 스무딩</translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation>대칭 보정</translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation>지면 IK</translation>
    </message>
    <message>
        <source>脚底</source>
        <translation>발바닥</translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation>어깨</translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation>6축 노드 설정</translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation>요 리셋</translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation>대기 건너뛰기</translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation>HMD 위치와 각도</translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation>발 미끄럼 방지</translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation>지면 충돌 IK</translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation>자동 리셋</translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation>리셋 임계값</translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation>리셋 감지 임계값</translation>
    </message>
    <message>
        <source>40 </source>
        <translation>40 </translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>가슴|허리 HMD 추종</translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation>`SteamVR` 노드 설정</translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation>꺼지면 숨김</translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation>다리 노드 병합</translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation>위치 진단</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>거리</translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation>복제 골격 거리</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation>가상 지면 높이</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>AI引擎</source>
        <translation>AI 엔진</translation>
    </message>
    <message>
        <source>「原地行走 &amp; 替换位置」功能</source>
        <translation>「제자리 걷기 &amp; 위치 교체」 기능</translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation>제자리 걷기</translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation>가상 트레드밀</translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation>등속</translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation>스틱 이동</translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation>걷기 배율</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation>컨트롤러 교체</translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation>왼쪽 컨트롤러</translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation>오른쪽 컨트롤러</translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation>팔 요 리셋</translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation>컨트롤러 위치 교체</translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation>허리 두 번 탭</translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation>가슴 두 번 탭</translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation>프레임 버퍼</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>좌우 반전</translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation>원점 리셋</translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation>자동 리셋 간격</translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation>위치 고정</translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation>높이 고정</translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation>위치 오프셋(m)</translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation>요 각도(°)</translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation>포즈 고정</translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation>VMC 출력</translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation>VMC 포트 번호</translation>
    </message>
    <message>
        <source>VMC 缩放</source>
        <translation>VMC 배율</translation>
    </message>
    <message>
        <source>1.000</source>
        <translation>1.000</translation>
    </message>
    <message>
        <source>VR 输出</source>
        <translation>VR 출력</translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation>모션 녹화</translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation>모션 내보내기</translation>
    </message>
    <message>
        <source>根动画</source>
        <translation>루트 애니메이션</translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation>TPose 추가</translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation>오프라인 로드</translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation>총 프레임 수</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>재생</translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation>프레임 이동</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>반복 재생</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>재생 속도</translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation>허벅지 보상</translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation>종아리 보상</translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation>어깨 &amp; IK</translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation>수동 골격 조정</translation>
    </message>
    <message>
        <source>骨架导入</source>
        <translation>골격 가져오기</translation>
    </message>
    <message>
        <source>应用导入骨架</source>
        <translation>가져온 골격 적용</translation>
    </message>
    <message>
        <source>显示骨架提示窗</source>
        <translation>골격 안내 창 표시</translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation>장치 설정</translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation>트래커 펌웨어 업데이트</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>현재 버전</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation>가용 버전</translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation>업데이트</translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation>업데이트 진행</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>接收器固件更新</source>
        <translation>수신기 FW 업데이트</translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation>트래커 보정</translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation>자이로 보정</translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation>자기장 보정</translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation>간이 자기장 보정</translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation>통신 채널</translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation>채널 리셋</translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation>통신 채널 1</translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation>트래커 RGB</translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation>배터리 수명이 줄 수 있음</translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation>RGB 업데이트</translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation>자기 방지 강도</translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation>변경 시 통신 거리 감소</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>송신 출력</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>시스템 설정</translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation>데이터 기록 진단</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>기록 시작</translation>
    </message>
    <message>
        <source>系统语言</source>
        <translation>시스템 언어</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>언어 선택</translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation>테마 색상</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>테마 선택</translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation>시스템 단축키</translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation>VR 요 보정</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>모션 보정</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>고급 모션 보정</translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation>VR 제자리 걷기</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>브로드캐스트</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>포트</translation>
    </message>
    <message>
        <source>3D渲染</source>
        <translation>3D 렌더링</translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation>시스템 제목 표시줄</translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation>SteamVR 드라이버 강제 재설치</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>드라이버 설치</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>소프트웨어 업데이트</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>새 버전</translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation>업데이트 확인</translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation>모션 파라미터</translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation>골격 설정</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>구성</translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation>클릭하여 단축키 설정</translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation>키보드를 눌러 단축키 설정</translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation>여기에 파일을 끌어다 놓기</translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation>파일 찾아보기</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>노드 이름</translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation>배터리 잔량</translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation>통신 품질</translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation>수신 신호</translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation>수동 신호</translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation>상대 자기장</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>가속도</translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation>자이로스코프</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>정지</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>일시정지</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>녹화 시작</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>녹화 중지</translation>
    </message>
    <message>
        <source>重新录制</source>
        <translation>다시 녹화</translation>
    </message>
    <message>
        <source>结束记录</source>
        <translation>기록 종료</translation>
    </message>
    <message>
        <source>打开设置文件</source>
        <translation>설정 파일 열기</translation>
    </message>
    <message>
        <source>打开录制文件</source>
        <translation>녹화 열기</translation>
    </message>
    <message>
        <source>保存录制文件</source>
        <translation>녹화 파일 저장</translation>
    </message>
    <message>
        <source>点击展开查看</source>
        <translation>클릭하여 펼치기</translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation>보정 시 자동 계산</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>회전 보상</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>측면 기울기 보상</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>높이 보상</translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation>종아리 기본각</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>선형 구간</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>보상 적용</translation>
    </message>
</context>
<context>
    <name>capP_o</name>
    <message>
        <source>合掌约束</source>
        <translation>합장 제약</translation>
    </message>
    <message>
        <source>合掌约束幅度</source>
        <translation>합장 제약 강도</translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation>A-Pose 제약</translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation>A-Pose 제약 강도</translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation>VR 가슴 교정</translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation>머리 기울기 제약</translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation>가슴·허리 기울기 제약</translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation>허리 유연성</translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation>수평 IK</translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation>다리 굽힘 각도</translation>
    </message>
    <message>
        <source>纵向 IK</source>
        <translation>수직 IK</translation>
    </message>
    <message>
        <source>IK 权重</source>
        <translation>IK 가중치</translation>
    </message>
    <message>
        <source>前后联动</source>
        <translation>앞뒤 연동</translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation>어깨 앞뒤 감도</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>선형 구간</translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation>상하 연동</translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation>어깨 상하 감도</translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation>발목 제약</translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation>어깨 연동</translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation>보정 시 자동 계산</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>회전 보상</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>측면 기울기 보상</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>높이 보상</translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation>허벅지 기본각</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>선형 구간</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>보상 적용</translation>
    </message>
</context>
<context>
    <name>code</name>
    <message>
        <source>Tarvix惯性动捕</source>
        <translation>Tarvix 관성 모션 캡처</translation>
    </message>
    <message>
        <source>正在完成固件更新，完成后程序将自动关闭</source>
        <translation>펌웨어 업데이트를 마무리하는 중입니다. 완료되면 프로그램이 자동으로 종료됩니다</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>폴더</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>%1 파일</translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>腰部</source>
        <translation>허리</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>왼쪽 허벅지</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>오른쪽 허벅지</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>왼쪽 종아리</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>오른쪽 종아리</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>왼발</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>오른발</translation>
    </message>
    <message>
        <source>胸部</source>
        <translation>가슴</translation>
    </message>
    <message>
        <source>头部</source>
        <translation>머리</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>왼쪽 위팔</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>오른쪽 위팔</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>왼쪽 아래팔</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>오른쪽 아래팔</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>왼손</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>오른손</translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation>도움말</translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation>언어가 변경되었습니다. 일부 UI는 프로그램을 다시 시작해야 적용됩니다!</translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation>보정 시작: 모든 트래커를 약 8초간 움직이지 마세요. 움직이면 실패합니다!</translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation>데이터 수집을 시작합니다. 약 6초 걸립니다!</translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation>보정 실패, 통신 오류!</translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation>일부 노드에서 움직임이나 진동이 감지되어 보정에 실패했습니다!</translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation>자이로 보정 완료!</translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation>이전 버전 드라이버를 제거했습니다!</translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation>드라이버 설치에 실패했습니다. 확인하세요
1. SteamVR이 종료되었는지
2. 디스크가 가득 찼는지
확인 후 설정 화면에서 드라이버를 강제로 재설치할 수 있습니다!</translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation>드라이버 설치 완료
SteamVR을 다시 시작해야 적용됩니다!</translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation>SteamVR 드라이버 설치 확인 오류!</translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation>SteamVR에 drivers 폴더가 없어 드라이버가 설치되지 않았습니다</translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation>설치가 감지되지 않아 드라이버 설치를 건너뜁니다. 수동으로 설치할 수 있습니다</translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation>설치된 드라이버가 없어 처음으로 설치합니다</translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation>드라이버 강제 설치 시작</translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation>드라이버가 감지되었습니다</translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation>새 버전 드라이버가 감지되어 업데이트합니다</translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation>단축키 중복이 감지되었습니다!</translation>
    </message>
    <message>
        <source>快捷键注册失败：</source>
        <translation>단축키 등록 실패: </translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>경고!</translation>
    </message>
    <message>
        <source>修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!</source>
        <translation>채널 변경은 위험합니다. 도움말을 읽고 여러 번 클릭해 잠금 해제!</translation>
    </message>
    <message>
        <source>剩余次数:</source>
        <translation>남은 횟수:</translation>
    </message>
    <message>
        <source>当前通信频道是默认频道，无需修改!</source>
        <translation>현재 통신 채널이 기본 채널이므로 변경할 필요가 없습니다!</translation>
    </message>
    <message>
        <source>当前通信频道已是频道1，无需修改!</source>
        <translation>현재 통신 채널이 이미 채널 1이므로 변경할 필요가 없습니다!</translation>
    </message>
    <message>
        <source>频道检测失败，请重试!</source>
        <translation>채널 감지에 실패했습니다. 다시 시도하세요!</translation>
    </message>
    <message>
        <source>修改通信频道成功!</source>
        <translation>통신 채널을 변경했습니다!</translation>
    </message>
    <message>
        <source>检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!</source>
        <translation>일부 노드만 연결되어 있습니다. 연결되지 않은 노드의 통신 채널은 변경되지 않아 연결할 수 없으며, 채널을 리셋해야 연결됩니다!</translation>
    </message>
    <message>
        <source>修改通信频道失败，建议查看右侧帮助链接，重置频道！</source>
        <translation>통신 채널 변경에 실패했습니다. 오른쪽 도움말 링크를 확인하고 채널을 리셋하세요!</translation>
    </message>
    <message>
        <source>3D 渲染已开启，重启生效</source>
        <translation>3D 렌더링 켜짐, 다시 시작하면 적용</translation>
    </message>
    <message>
        <source>3D 渲染已关闭，重启生效</source>
        <translation>3D 렌더링 꺼짐, 다시 시작하면 적용</translation>
    </message>
    <message>
        <source>系统标题栏启动，重启生效</source>
        <translation>시스템 제목 표시줄 켜짐, 다시 시작하면 적용</translation>
    </message>
    <message>
        <source>系统标题栏关闭，重启生效</source>
        <translation>시스템 제목 표시줄 꺼짐, 다시 시작하면 적용</translation>
    </message>
    <message>
        <source>固件文件解析异常</source>
        <translation>펌웨어 파일 분석 오류</translation>
    </message>
    <message>
        <source>异常错误</source>
        <translation>오류</translation>
    </message>
    <message>
        <source>以下节点更新失败，请重新更新</source>
        <translation>다음 노드의 업데이트에 실패했습니다. 다시 업데이트하세요</translation>
    </message>
    <message>
        <source>接收器更新失败，请重新更新</source>
        <translation>수신기 업데이트 실패, 다시 시도하세요</translation>
    </message>
    <message>
        <source>已取消更新！</source>
        <translation>업데이트를 취소했습니다!</translation>
    </message>
    <message>
        <source>固件更新成功，新固件版本是</source>
        <translation>펌웨어 업데이트 성공, 새 펌웨어 버전은</translation>
    </message>
    <message>
        <source>以下节点已更新完成，跟踪器将在10秒后自动重启。</source>
        <translation>다음 노드의 업데이트가 완료되었습니다. 트래커는 10초 후 자동으로 다시 시작됩니다</translation>
    </message>
    <message>
        <source>重新插拔接收器生效。</source>
        <translation>수신기를 다시 꽂으면 적용됩니다.</translation>
    </message>
    <message>
        <source>未连接到接收器，更新失败!</source>
        <translation>수신기에 연결되지 않아 업데이트에 실패했습니다!</translation>
    </message>
    <message>
        <source>更新RGB完成，如未生效，请再次更新！</source>
        <translation>RGB 업데이트 완료. 적용되지 않으면 다시 업데이트하세요!</translation>
    </message>
    <message>
        <source>LED颜色设置失败</source>
        <translation>LED 색상 설정 실패</translation>
    </message>
    <message>
        <source>一次最多只能校准 8 个节点！</source>
        <translation>한 번에 최대 8개 노드만 보정할 수 있습니다!</translation>
    </message>
    <message>
        <source>
其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮</source>
        <translation>
상자 밖의 노드는 전원을 끄세요! 모두 끈 뒤 상자 안의 노드만 켜도 됩니다</translation>
    </message>
    <message>
        <source>请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个</source>
        <translation>그림처럼 연결된 모든 트래커를 충전 케이스에 넣으세요. 충전 단자를 위로, 한 칸씩 띄워서, 한 번에 최대 8개</translation>
    </message>
    <message>
        <source>部分开启得节点方向不一致，请检查！</source>
        <translation>일부 켜진 노드의 방향이 일치하지 않습니다. 확인하세요!</translation>
    </message>
    <message>
        <source>节点朝向不一致，请检查后再校准</source>
        <translation>노드 방향이 일치하지 않습니다. 확인 후 보정하세요</translation>
    </message>
    <message>
        <source>音频设备初始化失败</source>
        <translation>오디오 장치 초기화 실패</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！</source>
        <translation>보정 시작: 케이스를 노트북, 스피커, 선풍기 등 자성이 있는 곳에서 멀리 두고, 소리가 나면 손에 들고 8자를 그리세요!</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！</source>
        <translation>보정 시작: 케이스를 노트북, 스피커, 선풍기 등 자성이 있는 곳에서 멀리 두고 영상에 따라 돌리세요!</translation>
    </message>
    <message>
        <source>请将手持</source>
        <translation>손에 들어 주세요</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>남은 시간</translation>
    </message>
    <message>
        <source>磁场校准完成！</source>
        <translation>자기장 보정 완료!</translation>
    </message>
    <message>
        <source>以下节点磁场数据不足：</source>
        <translation>자기장 데이터가 부족한 노드: </translation>
    </message>
    <message>
        <source>请将充电盒顶部商标向上，水平旋转两圈</source>
        <translation>충전 케이스 윗면 로고를 위로 하고 수평으로 두 바퀴 돌리세요</translation>
    </message>
    <message>
        <source>请将充电盒翻转180度，顶部商标向下，水平旋转两圈</source>
        <translation>충전 케이스를 180도 뒤집어 윗면 로고를 아래로 하고 수평으로 두 바퀴 돌리세요</translation>
    </message>
    <message>
        <source>请将充电盒先后旋转90度，正面开口向上，水平旋转两圈</source>
        <translation>충전 케이스를 뒤로 90도 눕혀 앞면 입구가 위를 향하게 한 뒤 수평으로 두 바퀴 돌리세요</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向上，水平旋转两圈</source>
        <translation>충전 케이스를 오른쪽으로 90도 돌려 충전 포트를 위로 하고 수평으로 두 바퀴 돌리세요</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，正面开口向下，水平旋转两圈</source>
        <translation>충전 케이스를 오른쪽으로 90도 돌려 앞면 입구를 아래로 하고 수평으로 두 바퀴 돌리세요</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向下，水平旋转两圈</source>
        <translation>충전 케이스를 오른쪽으로 90도 돌려 충전 포트를 아래로 하고 수평으로 두 바퀴 돌리세요</translation>
    </message>
    <message>
        <source>加载失败，错误码:</source>
        <translation>불러오기 실패, 코드:</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>모션 보정</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>고급 모션 보정</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>보정</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>보정 시작</translation>
    </message>
    <message>
        <source>未知异常</source>
        <translation>알 수 없는 예외</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能</source>
        <translation>노드 교체가 설정되었지만 꺼져 있어 비활성화함</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法</source>
        <translation>원래 노드가 켜진 채 교체 중. 오조작 가능. 도움말 참조</translation>
    </message>
    <message>
        <source>校准失败，腿上4个点位需要全部佩戴</source>
        <translation>보정 실패, 다리의 4개 위치에 모두 착용해야 합니다</translation>
    </message>
    <message>
        <source>不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴</source>
        <translation>보정 모드 불일치, 해당 모드의 트래커를 모두 착용했는지 확인하세요</translation>
    </message>
    <message>
        <source>没有检测到 `VR` 连接，开启 `VR` 输出选项无效</source>
        <translation>`VR`이 감지되지 않아 `VR` 출력을 사용할 수 없습니다</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动切换到模型：`no_foot`</source>
        <translation>발바닥 센서가 감지되지 않아 모델을 `no_foot`(으)로 자동 전환합니다</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`</source>
        <translation>발바닥 센서가 감지되지 않아 `AI 엔진`을 켜고 모델을 `no_foot`(으)로 전환합니다</translation>
    </message>
    <message>
        <source>头显当前高度获取异常，获取高度是</source>
        <translation>HMD 현재 높이를 가져오지 못했습니다. 가져온 높이</translation>
    </message>
    <message>
        <source>未检测到头显连接，自动切换模式为</source>
        <translation>HMD가 감지되지 않아 모드를 자동 전환:</translation>
    </message>
    <message>
        <source>请立即摆出apose，并尽可能保持完全静止！！！</source>
        <translation>지금 A-pose를 취하고 최대한 완전히 멈추세요!!!</translation>
    </message>
    <message>
        <source>信号质量较差，退出校准</source>
        <translation>신호 품질이 나빠 보정을 종료합니다</translation>
    </message>
    <message>
        <source>以下节点发送校准数据失败, 请重新校准</source>
        <translation>다음 노드가 보정 데이터를 보내지 못했습니다. 다시 보정하세요</translation>
    </message>
    <message>
        <source>以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常</source>
        <translation>다음 노드는 자이로 보정이 필요하거나, 보정 중 몸이 흔들려 감지값이 비정상입니다</translation>
    </message>
    <message>
        <source>请摆出如图所示姿势并保持，倒计时后开始记录</source>
        <translation>그림과 같은 자세를 유지하세요. 카운트다운 후 기록을 시작합니다</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>기록 시작</translation>
    </message>
    <message>
        <source>计算身高</source>
        <translation>키 계산</translation>
    </message>
    <message>
        <source>如差异较大请校准头显高度</source>
        <translation>차이가 크면 HMD 높이를 보정하세요</translation>
    </message>
    <message>
        <source>身高差异较大，请确认是否符合预期，头显测量身高</source>
        <translation>키 차이가 큽니다. 예상과 맞는지 확인하세요. HMD 측정 키</translation>
    </message>
    <message>
        <source>设置身高</source>
        <translation>키 설정</translation>
    </message>
    <message>
        <source>磁场变化较大</source>
        <translation>자기장 변화 큼</translation>
    </message>
    <message>
        <source>上半身磁场差异较大</source>
        <translation>상체 자기장 차이 큼</translation>
    </message>
    <message>
        <source>下半身磁场差异较大</source>
        <translation>하체 자기장 차이 큼</translation>
    </message>
    <message>
        <source>校准完成</source>
        <translation>보정 완료</translation>
    </message>
    <message>
        <source>磁场检测不稳定，可能影响动捕效果，建议检查</source>
        <translation>자기장 감지가 불안정하여 모션 캡처에 영향을 줄 수 있으니 확인을 권장합니다</translation>
    </message>
    <message>
        <source>未连接到接收器</source>
        <translation>수신기에 연결되지 않음</translation>
    </message>
    <message>
        <source>请等待连接稳定后重试，剩余时间:</source>
        <translation>연결이 안정될 때까지 기다린 후 다시 시도하세요. 남은 시간:</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>버전</translation>
    </message>
    <message>
        <source>部分节点固件版本较低，请更新固件，要求最低版本是:</source>
        <translation>일부 노드의 펌웨어 버전이 낮습니다. 펌웨어를 업데이트하세요. 최소 요구 버전:</translation>
    </message>
    <message>
        <source>未检测到`Steamvr`启动</source>
        <translation>`Steamvr` 실행이 감지되지 않음</translation>
    </message>
    <message>
        <source>未进行动作校准</source>
        <translation>모션 보정 안 됨</translation>
    </message>
    <message>
        <source>未检测到动作校准！</source>
        <translation>모션 보정이 감지되지 않았습니다!</translation>
    </message>
    <message>
        <source>所选路径不存在</source>
        <translation>선택한 경로가 없습니다</translation>
    </message>
    <message>
        <source>开始导出</source>
        <translation>내보내기 시작</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>내보내기 성공!</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>내보내기 실패!</translation>
    </message>
    <message>
        <source>六轴开关改变，需要重新完成动作校准！</source>
        <translation>6축 설정이 바뀌었습니다. 모션 보정을 다시 하세요!</translation>
    </message>
    <message>
        <source>需要重启 SteamVR 后配置生效！</source>
        <translation>SteamVR을 다시 시작해야 적용됩니다!</translation>
    </message>
    <message>
        <source>开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。</source>
        <translation>이 기능을 켜면 VirtualDesktop 스트리밍의 일부 기능에 간섭할 수 있습니다. 자세한 내용은 오른쪽 도움말 링크를 클릭하세요.</translation>
    </message>
    <message>
        <source>SteamVR 驱动开关文件写入失败</source>
        <translation>SteamVR 드라이버 스위치 파일을 업데이트할 수 없습니다</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>포트 사용 중</translation>
    </message>
    <message>
        <source>IO连接错误</source>
        <translation>IO 연결 오류</translation>
    </message>
    <message>
        <source>没有合适的端口</source>
        <translation>적합한 포트 없음</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>알 수 없는 오류</translation>
    </message>
    <message>
        <source>已连接！</source>
        <translation>연결됨!</translation>
    </message>
    <message>
        <source>连接成功!</source>
        <translation>연결 성공!</translation>
    </message>
    <message>
        <source>连接接收器异常</source>
        <translation>수신기 연결 오류</translation>
    </message>
    <message>
        <source>检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！</source>
        <translation>`com0com` 설치가 감지되었습니다. 제거하지 않으면 Tarvix가 수신기에 연결하지 못하거나 신호를 받지 못합니다!</translation>
    </message>
    <message>
        <source>tarvix steamvr 插件异常，无法找到空间坐标系</source>
        <translation>Tarvix SteamVR 플러그인 오류, 공간 좌표계를 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！</source>
        <translation>내부 파이프 생성에 실패했습니다. `tarvix`를 여러 개 열었는지, 이전 클라이언트가 제대로 종료되지 않아 프로세스가 남아 있는지 확인하세요!</translation>
    </message>
    <message>
        <source>接收器已断开连接</source>
        <translation>수신기 연결이 끊어졌습니다</translation>
    </message>
    <message>
        <source>检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准</source>
        <translation>새 골격 정보를 감지하여 가져왔습니다. 자세한 내용은 골격 가져오기 화면에서 확인하세요! 모션 보정을 다시 해야 합니다</translation>
    </message>
    <message>
        <source>同步传感器配置出错，考虑USB连接问题！</source>
        <translation>센서 구성 동기화 오류, USB 연결을 확인하세요!</translation>
    </message>
    <message>
        <source>同步传感器配置失败，请重试</source>
        <translation>센서 구성 동기화 실패, 다시 시도하세요</translation>
    </message>
    <message>
        <source>抗磁算法已修改，建议重新进行动作校准</source>
        <translation>자기 방지 알고리즘이 변경되었습니다. 모션 보정을 다시 하는 것이 좋습니다</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>폴더를 만들 수 없습니다: </translation>
    </message>
    <message>
        <source>加载设置成功：</source>
        <translation>설정 불러옴:</translation>
    </message>
    <message>
        <source>导入设置错误：</source>
        <translation>설정 가져오기 오류:</translation>
    </message>
    <message>
        <source>导出设置成功：</source>
        <translation>설정 내보냄:</translation>
    </message>
    <message>
        <source>导出设置失败：</source>
        <translation>설정 내보내기 오류:</translation>
    </message>
    <message>
        <source>已恢复默认设置</source>
        <translation>기본 설정으로 복원됨</translation>
    </message>
    <message>
        <source>导入骨架信息</source>
        <translation>골격 정보 가져오기</translation>
    </message>
    <message>
        <source>腰胯到大腿根部</source>
        <translation>허리·골반에서 허벅지 뿌리</translation>
    </message>
    <message>
        <source>第一段脊柱</source>
        <translation>척추 1</translation>
    </message>
    <message>
        <source>第二段脊柱</source>
        <translation>척추 2</translation>
    </message>
    <message>
        <source>第三段脊柱</source>
        <translation>척추 3</translation>
    </message>
    <message>
        <source>上胸长度</source>
        <translation>윗가슴 길이</translation>
    </message>
    <message>
        <source>颈部长度</source>
        <translation>목 길이</translation>
    </message>
    <message>
        <source>肩宽</source>
        <translation>어깨 너비</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>왼쪽 허벅지</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>오른쪽 허벅지</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>왼쪽 종아리</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>오른쪽 종아리</translation>
    </message>
    <message>
        <source>左脚长</source>
        <translation>왼발 길이</translation>
    </message>
    <message>
        <source>右脚长</source>
        <translation>오른발 길이</translation>
    </message>
    <message>
        <source>脚部数据未配置，将采用标准模型脚部信息</source>
        <translation>발 데이터가 설정되지 않아 표준 모델의 발 정보를 사용합니다</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>왼쪽 위팔</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>오른쪽 위팔</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>왼쪽 아래팔</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>오른쪽 아래팔</translation>
    </message>
    <message>
        <source>估算模型总高度</source>
        <translation>모델 총 높이 추정</translation>
    </message>
    <message>
        <source>骨骼数据无效，未导入</source>
        <translation>골격 데이터가 잘못되어 가져오지 않았습니다</translation>
    </message>
    <message>
        <source>开始解析</source>
        <translation>분석 시작</translation>
    </message>
    <message>
        <source>导入骨骼出现异常</source>
        <translation>골격 가져오기 오류</translation>
    </message>
    <message>
        <source>导入骨架成功，自动应用骨架数据</source>
        <translation>골격을 가져와 골격 데이터를 자동 적용했습니다</translation>
    </message>
    <message>
        <source>请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准</source>
        <translation>몸을 기울이지 말고 다리는 몸 정면에, 두 팔은 대칭으로 두세요. 3초 후 보정을 시작합니다</translation>
    </message>
    <message>
        <source>开始航向校准，请保持静止</source>
        <translation>요 보정을 시작합니다. 움직이지 마세요</translation>
    </message>
    <message>
        <source>头显侧歪角度</source>
        <translation>HMD 기울기 각도</translation>
    </message>
    <message>
        <source>绑带侧歪角度</source>
        <translation>스트랩 기울기 각도</translation>
    </message>
    <message>
        <source>以下节点检测到绑带侧歪，已完成纠正</source>
        <translation>다음 노드에서 스트랩 기울기를 감지하여 교정했습니다</translation>
    </message>
    <message>
        <source>VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显</source>
        <translation>HMD 기울기가 너무 커 요 보정 실패. 헤드셋을 수평으로</translation>
    </message>
    <message>
        <source>朝向错误，跳过校准</source>
        <translation>방향 오류, 보정 건너뜀</translation>
    </message>
    <message>
        <source>校准异常！</source>
        <translation>보정 오류!</translation>
    </message>
    <message>
        <source>广播端口已启动</source>
        <translation>브로드캐스트 포트 시작됨</translation>
    </message>
    <message>
        <source>广播端口启动失败</source>
        <translation>브로드캐스트 포트 시작 실패</translation>
    </message>
    <message>
        <source>广播端口已被关闭</source>
        <translation>브로드캐스트 포트 닫힘</translation>
    </message>
    <message>
        <source>请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！</source>
        <translation>`AI` 엔진은 `Beta` 테스트 단계로 불안정할 수 있습니다. 켠 후에는 모션 보정을 다시 해야 합니다!</translation>
    </message>
    <message>
        <source>请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！</source>
        <translation>고급 설정은 보정을 방해할 수 있음. 켜기 전 도움말 읽기!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>未连接到接收器，修改失败!</source>
        <translation>수신기에 연결되지 않아 변경에 실패했습니다!</translation>
    </message>
    <message>
        <source>校准中，请勿重复触发校准！</source>
        <translation>보정 중입니다. 보정을 중복 실행하지 마세요!</translation>
    </message>
    <message>
        <source>未检测到节点连接，更新失败!</source>
        <translation>노드가 감지되지 않아 업데이트 실패!</translation>
    </message>
    <message>
        <source>未检测到节点连接！</source>
        <translation>노드 연결이 감지되지 않았습니다!</translation>
    </message>
    <message>
        <source>校准异常</source>
        <translation>보정 오류</translation>
    </message>
    <message>
        <source>同步姿态和校准信息失败</source>
        <translation>자세 및 보정 정보 동기화 실패</translation>
    </message>
    <message>
        <source>保存设置失败，将自动重试：</source>
        <translation>설정 저장에 실패했습니다. 자동으로 다시 시도합니다:</translation>
    </message>
    <message>
        <source>最近的设置更改未能保存，已经丢失：</source>
        <translation>최근 설정 변경 사항을 저장하지 못해 손실되었습니다:</translation>
    </message>
    <message>
        <source>校准时接收器已断开连接，请重新连接接收器后再校准</source>
        <translation>보정 중 수신기 연결이 끊어졌습니다. 수신기를 다시 연결한 후 보정하십시오</translation>
    </message>
    <message>
        <source>文件是空的，不是 glTF/VRM 文件</source>
        <translation>파일이 비어 있습니다. glTF/VRM 파일이 아닙니다</translation>
    </message>
    <message>
        <source>这不是 glTF/VRM 文件</source>
        <translation>glTF/VRM 파일이 아닙니다</translation>
    </message>
    <message>
        <source>不导入 VRM 1.0 模型，请使用 VRM 0.x 模型</source>
        <translation>VRM 1.0 아바타는 가져오지 않습니다. VRM 0.x 아바타를 사용하십시오</translation>
    </message>
    <message>
        <source>接收器已断开，固件更新已中止，请重新插入接收器后再次更新</source>
        <translation>수신기 연결이 끊겨 펌웨어 업데이트가 중단되었습니다. 수신기를 다시 연결한 후 다시 업데이트하세요</translation>
    </message>
    <message>
        <source>未连接节点数</source>
        <translation>연결되지 않은 노드 수</translation>
    </message>
    <message>
        <source>建议查看右侧帮助链接了解具体原因</source>
        <translation>원인은 오른쪽 도움말 링크를 확인하세요</translation>
    </message>
    <message>
        <source>校准时以下节点已断开连接，请检查节点后再校准</source>
        <translation>보정 중 다음 노드의 연결이 끊어졌습니다. 노드를 확인한 후 보정하십시오</translation>
    </message>
    <message>
        <source>跟踪器没有应答，操作已放弃</source>
        <translation>트래커가 응답하지 않아 작업을 포기했습니다</translation>
    </message>
    <message>
        <source>接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机</source>
        <translation>수신기 연결이 끊어져 트래커를 다시 시작하지 못했습니다. 다음 트래커에는 새 펌웨어가 설치되어 있습니다. 전원을 껐다가 다시 켜 주세요</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，已移开并新建日志</source>
        <translation>로그 파일이 일반 파일이 아니어서 옮겨 두고 새 로그를 시작했습니다</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，且无法移开，此日志不再写入</source>
        <translation>로그 파일이 일반 파일이 아니고 옮길 수도 없어 이 로그는 기록하지 않습니다</translation>
    </message>
    <message>
        <source>无法打开链接，请在浏览器中打开此地址</source>
        <translation>링크를 열 수 없습니다. 이 주소를 브라우저에서 여세요</translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>가슴|허리 HMD 추종</translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation>발목 높이</translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation>흉골 길이</translation>
    </message>
    <message>
        <source>脚长</source>
        <translation>발 길이</translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation>골반 높이</translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation>두 다리 간격</translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation>아래팔 길이</translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation>종아리 길이</translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation>머리·목 높이</translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation>키 배율</translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation>어깨 너비</translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation>척추 길이</translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation>위팔 길이</translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation>허벅지 길이</translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation>VR HMD 깊이</translation>
    </message>
    <message>
        <source>缩放后身高</source>
        <translation>배율 적용 후 키</translation>
    </message>
    <message>
        <source>骨架原始身高</source>
        <translation>골격 원래 키</translation>
    </message>
    <message>
        <source>骨骼原始节点高度(cm)</source>
        <translation>골격 원래 노드 높이(cm)</translation>
    </message>
    <message>
        <source>眼睛高度</source>
        <translation>눈 높이</translation>
    </message>
    <message>
        <source>肩膀高度</source>
        <translation>어깨 높이</translation>
    </message>
    <message>
        <source>鸠尾高度</source>
        <translation>명치 높이</translation>
    </message>
    <message>
        <source>胯部高度</source>
        <translation>엉덩이 높이</translation>
    </message>
    <message>
        <source>尾骨高度</source>
        <translation>꼬리뼈 높이</translation>
    </message>
    <message>
        <source>膝盖高度</source>
        <translation>무릎 높이</translation>
    </message>
    <message>
        <source>VR自动身高</source>
        <translation>VR 자동 키</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>此文件夹中的 Tarvix 已在运行（或正在退出）。
请使用已打开的窗口，或等它退出后再启动。
文件夹：%1</source>
        <translation>이 폴더의 Tarvix가 이미 실행 중입니다(또는 종료하는 중입니다).
열려 있는 창을 사용하거나, 종료된 후 다시 시작하세요.
폴더: %1</translation>
    </message>
</context>
</TS>
