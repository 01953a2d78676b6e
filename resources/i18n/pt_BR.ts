<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation>Aguardando conexão</translation>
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
        <translation>Disponível</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>Erro de conexão</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>电池</source>
        <translation>Bateria</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Sinal</translation>
    </message>
    <message>
        <source>磁场</source>
        <translation>Magn.</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Desligar</translation>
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
        <translation>Config. avançadas</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>Carregar config.</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>Exportar config.</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restaurar padrão</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation>Calibração geral</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibração</translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation>Calibração avançada</translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation>Modo 6 eixos</translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation>Modo antimagnético</translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation>Calibração simétrica</translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation>IK de chão</translation>
    </message>
    <message>
        <source>脚底</source>
        <translation>Pés</translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation>Ombros</translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation>Nós de 6 eixos</translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation>Redefinir rumo</translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation>Pular espera</translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation>Posição e ângulo do headset</translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation>Antideslize dos pés</translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation>IK colisão chão</translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation>Reorientar auto</translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation>Limite reorient.</translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation>Limite de detecção</translation>
    </message>
    <message>
        <source>40 </source>
        <translation>40 </translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Peito|Cintura seguem headset</translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation>Nós `SteamVR`</translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation>Ocultar desligados</translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation>Unir nós das pernas</translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation>Diagnóstico posição</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation>Distância da cópia</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation>Altura do chão virtual</translation>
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
        <translation>「Andar no lugar &amp; Trocar pos.」</translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation>Andar no lugar</translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation>Esteira virtual</translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation>Velocidade fixa</translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation>Mover analógico</translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation>Mult. passo</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation>Troca controle</translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation>Contr. esq.</translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation>Contr. dir.</translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation>Recentrar braços</translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation>Trocar pos. controles</translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation>Toque duplo cintura</translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation>Toque duplo peito</translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation>Buffer de quadros</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Espelhar E-D</translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation>Recentrar</translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation>Intervalo reinício</translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation>Travar deslocamento</translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation>Travar altura</translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation>Desloc. pos. (m)</translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation>Rumo (°)</translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation>Fixar pose</translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation>Saída VMC</translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation>Porta VMC</translation>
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
        <translation>Saída VR</translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation>Gravação</translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation>Exportação</translation>
    </message>
    <message>
        <source>根动画</source>
        <translation>Animação raiz</translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation>Adicionar pose T</translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation>Carregar offline</translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation>Total de quadros</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation>Ir para quadro</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>Repetir</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Velocidade</translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation>Compensação coxa</translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation>Compensação panturrilha</translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation>Ombro &amp; IK</translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation>Ajuste manual do esqueleto</translation>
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
        <translation>Mostrar dica do esqueleto</translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation>Config. de hardware</translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation>Firmware dos rastreadores</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>Atual</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>可用版本</source>
        <translation>Disponível</translation>
    </message>
    <message>
        <source>更新固件</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation>Progresso</translation>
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
        <translation>Firmware do receptor</translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation>Calibração dos rastreadores</translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation>Calibrar giroscópio</translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation>Calibrar magnetômetro</translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation>Calib. magn. simples</translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation>Canal de comunicação</translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation>Redefinir canal</translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation>Canal de comunicação 1</translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation>RGB do rastreador</translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation>Pode reduzir a bateria</translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation>Atualizar RGB</translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation>Antimagnético</translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation>Reduz o alcance</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>Potência TX</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Config. do sistema</translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation>Diagnóstico de dados</translation>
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
        <translation>Escolher idioma</translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation>Cor do tema</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>Escolher tema</translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation>Atalhos</translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation>Calibração de rumo VR</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Calibração de movimento</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Calib. movimento avançada</translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation>Andar no lugar VR</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>Transmissão</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Porta</translation>
    </message>
    <message>
        <source>3D渲染</source>
        <translation>Renderização 3D</translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation>Barra de título do sistema</translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation>Forçar reinstalação do driver SteamVR</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>Instalar driver</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Atualização</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>Nova versão</translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation>Verificar atualização</translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation>Parâmetros</translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation>Esqueleto</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Configuração</translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation>Clique para definir</translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation>Pressione uma tecla</translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation>Arraste o arquivo aqui</translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation>Procurar arquivo</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>Nó</translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation>Bateria</translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation>Sinal recebido</translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation>Sinal passivo</translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation>Campo magn. relativo</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>Aceleração</translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation>Giroscópio</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Parar gravação</translation>
    </message>
    <message>
        <source>重新录制</source>
        <translation>Regravar</translation>
    </message>
    <message>
        <source>结束记录</source>
        <translation>Encerrar registro</translation>
    </message>
    <message>
        <source>打开设置文件</source>
        <translation>Abrir configurações</translation>
    </message>
    <message>
        <source>打开录制文件</source>
        <translation>Abrir gravação</translation>
    </message>
    <message>
        <source>保存录制文件</source>
        <translation>Salvar gravação</translation>
    </message>
    <message>
        <source>点击展开查看</source>
        <translation>Clique para expandir</translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Cálculo auto na calibração</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Compensação de rotação</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Compensação lateral</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Compensação de altura</translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation>Ângulo perna inferior</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervalo linear</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Aplicar compensação</translation>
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
        <translation>Grau restrição palmas</translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation>Restr. A-Pose</translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation>Grau restr. A-Pose</translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation>Correção peito VR</translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation>Restr. inclinação cabeça</translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation>Restr. inclinação peito-cintura</translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation>Flexibilidade cintura</translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation>IK horizontal</translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation>Ângulo flexão perna</translation>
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
        <translation>Ligação frente-trás</translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation>Sensib. ombro frente-trás</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervalo linear</translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation>Ligação cima-baixo</translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation>Sensib. ombro cima-baixo</translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation>Restr. tornozelo</translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation>Ligação ombros</translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Cálculo auto na calibração</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Compensação de rotação</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Compensação lateral</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Compensação de altura</translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation>Ângulo perna superior</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervalo linear</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Aplicar compensação</translation>
    </message>
</context>
<context>
    <name>code</name>
    <message>
        <source>Tarvix惯性动捕</source>
        <translation>Tarvix Captura de movimento inercial</translation>
    </message>
    <message>
        <source>正在完成固件更新，完成后程序将自动关闭</source>
        <translation>Concluindo a atualização do firmware; o programa será fechado ao terminar</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>Arquivo %1</translation>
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
        <translation>Coxa esq.</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Coxa dir.</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Panturrilha esq.</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Panturrilha dir.</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>Pé esq.</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>Pé dir.</translation>
    </message>
    <message>
        <source>胸部</source>
        <translation>Peito</translation>
    </message>
    <message>
        <source>头部</source>
        <translation>Cabeça</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Braço esq.</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Braço dir.</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Antebraço esq.</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Antebraço dir.</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>Mão esq.</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>Mão dir.</translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation>Idioma alterado: parte da interface exige reiniciar o programa!</translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation>Calibrando: mantenha os rastreadores parados ~8 s. Movê-los causa falha!</translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation>Coletando dados, cerca de 6 segundos!</translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation>Falha na calibração: erro de comunicação!</translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation>Movimento ou vibração em alguns nós: falha na calibração!</translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation>Calibração do giroscópio concluída!</translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation>Driver antigo removido!</translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation>Falha ao instalar o driver. Verifique
1. se o SteamVR está fechado
2. se o disco está cheio
Depois, você pode forçar a reinstalação nas configurações!</translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation>Driver instalado
Reinicie o SteamVR para aplicar!</translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation>Erro ao verificar o driver do SteamVR!</translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation>O SteamVR não tem pasta de drivers; driver não instalado</translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation>Instalação não detectada; driver ignorado, você pode instalá-lo manualmente</translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation>Driver não detectado; primeira instalação</translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation>Forçando a instalação do driver</translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation>Driver detectado</translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation>Nova versão do driver detectada; será atualizado</translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation>Atalho duplicado!</translation>
    </message>
    <message>
        <source>快捷键注册失败：</source>
        <translation>Falha ao registrar o atalho: </translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>Atenção!</translation>
    </message>
    <message>
        <source>修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!</source>
        <translation>Canal arriscado: leia a ajuda e clique várias vezes para desbloquear!</translation>
    </message>
    <message>
        <source>剩余次数:</source>
        <translation>Tentativas restantes:</translation>
    </message>
    <message>
        <source>当前通信频道是默认频道，无需修改!</source>
        <translation>O canal atual é o padrão; nenhuma alteração necessária!</translation>
    </message>
    <message>
        <source>当前通信频道已是频道1，无需修改!</source>
        <translation>O canal atual já é o 1; nenhuma alteração necessária!</translation>
    </message>
    <message>
        <source>频道检测失败，请重试!</source>
        <translation>Falha ao detectar o canal, tente novamente!</translation>
    </message>
    <message>
        <source>修改通信频道成功!</source>
        <translation>Canal alterado!</translation>
    </message>
    <message>
        <source>检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!</source>
        <translation>Só alguns nós estão conectados. O canal dos nós não conectados não foi alterado: eles só vão conectar após redefinir o canal!</translation>
    </message>
    <message>
        <source>修改通信频道失败，建议查看右侧帮助链接，重置频道！</source>
        <translation>Falha ao alterar o canal. Veja a ajuda à direita e redefina o canal!</translation>
    </message>
    <message>
        <source>3D 渲染已开启，重启生效</source>
        <translation>Renderização 3D ativada, vale após reiniciar</translation>
    </message>
    <message>
        <source>3D 渲染已关闭，重启生效</source>
        <translation>Renderização 3D desativada, reinicie para aplicar</translation>
    </message>
    <message>
        <source>系统标题栏启动，重启生效</source>
        <translation>Barra de título do sistema ativada, vale após reiniciar</translation>
    </message>
    <message>
        <source>系统标题栏关闭，重启生效</source>
        <translation>Barra de título do sistema desativada, vale após reiniciar</translation>
    </message>
    <message>
        <source>固件文件解析异常</source>
        <translation>Erro ao ler o arquivo de firmware</translation>
    </message>
    <message>
        <source>异常错误</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>以下节点更新失败，请重新更新</source>
        <translation>Falha ao atualizar estes nós, atualize de novo</translation>
    </message>
    <message>
        <source>接收器更新失败，请重新更新</source>
        <translation>Falha ao atualizar o receptor, tente de novo</translation>
    </message>
    <message>
        <source>已取消更新！</source>
        <translation>Atualização cancelada!</translation>
    </message>
    <message>
        <source>固件更新成功，新固件版本是</source>
        <translation>Firmware atualizado, nova versão</translation>
    </message>
    <message>
        <source>以下节点已更新完成，跟踪器将在10秒后自动重启。</source>
        <translation>Estes nós foram atualizados; os rastreadores reiniciarão em 10 segundos</translation>
    </message>
    <message>
        <source>重新插拔接收器生效。</source>
        <translation>Reconecte o receptor para aplicar.</translation>
    </message>
    <message>
        <source>未连接到接收器，更新失败!</source>
        <translation>Receptor não conectado, falha na atualização!</translation>
    </message>
    <message>
        <source>更新RGB完成，如未生效，请再次更新！</source>
        <translation>RGB atualizado; se não mudar, atualize de novo!</translation>
    </message>
    <message>
        <source>LED颜色设置失败</source>
        <translation>Falha ao definir a cor do LED</translation>
    </message>
    <message>
        <source>一次最多只能校准 8 个节点！</source>
        <translation>No máximo 8 nós por calibração!</translation>
    </message>
    <message>
        <source>
其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮</source>
        <translation>
Desligue os nós fora da caixa! Desligue todos e ligue os que estão na caixa</translation>
    </message>
    <message>
        <source>请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个</source>
        <translation>Coloque os rastreadores conectados na caixa de carga como na imagem, contatos para cima, com um furo de intervalo, no máximo 8 por vez</translation>
    </message>
    <message>
        <source>部分开启得节点方向不一致，请检查！</source>
        <translation>Alguns nós ligados estão com orientação diferente, verifique!</translation>
    </message>
    <message>
        <source>节点朝向不一致，请检查后再校准</source>
        <translation>Orientação dos nós diferente, verifique antes de calibrar</translation>
    </message>
    <message>
        <source>音频设备初始化失败</source>
        <translation>Falha ao iniciar o áudio</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！</source>
        <translation>Calibrando: afaste a caixa de notebooks, alto-falantes, ventiladores e outras fontes magnéticas; ao ouvir o som, segure-a na mão e desenhe um 8 no ar!</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！</source>
        <translation>Calibrando: afaste a caixa de notebooks, alto-falantes, ventiladores e outras fontes magnéticas, e gire-a como no vídeo!</translation>
    </message>
    <message>
        <source>请将手持</source>
        <translation>Segure</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Tempo restante</translation>
    </message>
    <message>
        <source>磁场校准完成！</source>
        <translation>Calibração magnética concluída!</translation>
    </message>
    <message>
        <source>以下节点磁场数据不足：</source>
        <translation>Dados magnéticos insuficientes em: </translation>
    </message>
    <message>
        <source>请将充电盒顶部商标向上，水平旋转两圈</source>
        <translation>Com o logo para cima, gire a caixa na horizontal duas voltas</translation>
    </message>
    <message>
        <source>请将充电盒翻转180度，顶部商标向下，水平旋转两圈</source>
        <translation>Vire a caixa 180°, logo para baixo, e gire-a na horizontal duas voltas</translation>
    </message>
    <message>
        <source>请将充电盒先后旋转90度，正面开口向上，水平旋转两圈</source>
        <translation>Incline a caixa 90° para trás, abertura para cima, e gire-a na horizontal duas voltas</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向上，水平旋转两圈</source>
        <translation>Gire a caixa 90° para a direita, porta de carga para cima, e gire-a na horizontal duas voltas</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，正面开口向下，水平旋转两圈</source>
        <translation>Gire a caixa 90° para a direita, abertura para baixo, e gire-a na horizontal duas voltas</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向下，水平旋转两圈</source>
        <translation>Gire a caixa 90° para a direita, porta de carga para baixo, e gire-a na horizontal duas voltas</translation>
    </message>
    <message>
        <source>加载失败，错误码:</source>
        <translation>Falha ao carregar, código:</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Calibração de movimento</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Calibração de movimento avançada</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibração</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Iniciar calibração</translation>
    </message>
    <message>
        <source>未知异常</source>
        <translation>Erro desconhecido</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能</source>
        <translation>Substituição sem nó ligado; desativada</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法</source>
        <translation>Substituição ativa com o original ligado. Toque acidental? Veja a ajuda</translation>
    </message>
    <message>
        <source>校准失败，腿上4个点位需要全部佩戴</source>
        <translation>Falha na calibração: use um rastreador em cada uma das 4 posições das pernas.</translation>
    </message>
    <message>
        <source>不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴</source>
        <translation>Modo de calibração incompatível: use todos os rastreadores do modo</translation>
    </message>
    <message>
        <source>没有检测到 `VR` 连接，开启 `VR` 输出选项无效</source>
        <translation>Nenhum `VR` detectado; saída `VR` sem efeito</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动切换到模型：`no_foot`</source>
        <translation>Sensores dos pés não detectados; mudando para o modelo: `no_foot`</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`</source>
        <translation>Sensores dos pés não detectados; ativando `Motor IA` e mudando para o modelo: `no_foot`</translation>
    </message>
    <message>
        <source>头显当前高度获取异常，获取高度是</source>
        <translation>Erro ao obter a altura do headset, altura lida</translation>
    </message>
    <message>
        <source>未检测到头显连接，自动切换模式为</source>
        <translation>Headset não detectado; mudando para o modo</translation>
    </message>
    <message>
        <source>请立即摆出apose，并尽可能保持完全静止！！！</source>
        <translation>Fique em A-pose agora e permaneça totalmente parado!!!</translation>
    </message>
    <message>
        <source>信号质量较差，退出校准</source>
        <translation>Sinal fraco, calibração cancelada</translation>
    </message>
    <message>
        <source>以下节点发送校准数据失败, 请重新校准</source>
        <translation>Estes nós não enviaram os dados de calibração; recalibre</translation>
    </message>
    <message>
        <source>以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常</source>
        <translation>O giroscópio destes nós pode precisar de calibração, ou o corpo se mexeu durante a calibração</translation>
    </message>
    <message>
        <source>请摆出如图所示姿势并保持，倒计时后开始记录</source>
        <translation>Faça a pose da imagem e mantenha; o registro começa após a contagem</translation>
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
        <translation>Se a diferença for grande, calibre a altura do headset</translation>
    </message>
    <message>
        <source>身高差异较大，请确认是否符合预期，头显测量身高</source>
        <translation>Grande diferença de altura, confira. Altura medida pelo headset</translation>
    </message>
    <message>
        <source>设置身高</source>
        <translation>Altura definida</translation>
    </message>
    <message>
        <source>磁场变化较大</source>
        <translation>Grande variação magnética</translation>
    </message>
    <message>
        <source>上半身磁场差异较大</source>
        <translation>Grande diferença magnética no tronco</translation>
    </message>
    <message>
        <source>下半身磁场差异较大</source>
        <translation>Grande diferença magnética nas pernas</translation>
    </message>
    <message>
        <source>校准完成</source>
        <translation>Calibração concluída</translation>
    </message>
    <message>
        <source>磁场检测不稳定，可能影响动捕效果，建议检查</source>
        <translation>Campo magnético instável, pode afetar a captura; verifique</translation>
    </message>
    <message>
        <source>未连接到接收器</source>
        <translation>Receptor não conectado</translation>
    </message>
    <message>
        <source>请等待连接稳定后重试，剩余时间:</source>
        <translation>Aguarde a conexão estabilizar e tente de novo, tempo restante:</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Versão</translation>
    </message>
    <message>
        <source>部分节点固件版本较低，请更新固件，要求最低版本是:</source>
        <translation>Alguns nós têm firmware antigo, atualize-o. Versão mínima:</translation>
    </message>
    <message>
        <source>未检测到`Steamvr`启动</source>
        <translation>`Steamvr` não detectado</translation>
    </message>
    <message>
        <source>未进行动作校准</source>
        <translation>Sem calibração de movimento</translation>
    </message>
    <message>
        <source>未检测到动作校准！</source>
        <translation>Nenhuma calibração de movimento detectada!</translation>
    </message>
    <message>
        <source>所选路径不存在</source>
        <translation>O caminho escolhido não existe</translation>
    </message>
    <message>
        <source>开始导出</source>
        <translation>Exportação iniciada</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Exportação concluída!</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>Falha na exportação!</translation>
    </message>
    <message>
        <source>六轴开关改变，需要重新完成动作校准！</source>
        <translation>Modo 6 eixos alterado, refaça a calibração!</translation>
    </message>
    <message>
        <source>需要重启 SteamVR 后配置生效！</source>
        <translation>Reinicie o SteamVR para aplicar!</translation>
    </message>
    <message>
        <source>开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。</source>
        <translation>Esta função pode interferir no streaming do VirtualDesktop. Veja a ajuda à direita.</translation>
    </message>
    <message>
        <source>SteamVR 驱动开关文件写入失败</source>
        <translation>Falha ao gravar o arquivo de ativação do driver SteamVR</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>Porta ocupada</translation>
    </message>
    <message>
        <source>IO连接错误</source>
        <translation>Erro de conexão E/S</translation>
    </message>
    <message>
        <source>没有合适的端口</source>
        <translation>Nenhuma porta adequada</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Erro desconhecido</translation>
    </message>
    <message>
        <source>已连接！</source>
        <translation>Conectado!</translation>
    </message>
    <message>
        <source>连接成功!</source>
        <translation>Conexão bem-sucedida!</translation>
    </message>
    <message>
        <source>连接接收器异常</source>
        <translation>Erro ao conectar ao receptor</translation>
    </message>
    <message>
        <source>检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！</source>
        <translation>`com0com` está instalado; desinstale-o, senão o Tarvix não consegue se conectar ao receptor nem receber sinal!</translation>
    </message>
    <message>
        <source>tarvix steamvr 插件异常，无法找到空间坐标系</source>
        <translation>Erro no plugin SteamVR do Tarvix: sistema de coordenadas não encontrado</translation>
    </message>
    <message>
        <source>内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！</source>
        <translation>Falha ao criar o canal interno: verifique se há vários `tarvix` abertos ou se um processo anterior ficou aberto!</translation>
    </message>
    <message>
        <source>接收器已断开连接</source>
        <translation>Receptor desconectado</translation>
    </message>
    <message>
        <source>检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准</source>
        <translation>Novo esqueleto detectado e importado; veja em Importar esqueleto! Refaça a calibração de movimento</translation>
    </message>
    <message>
        <source>同步传感器配置出错，考虑USB连接问题！</source>
        <translation>Erro ao sincronizar os sensores, verifique a conexão USB!</translation>
    </message>
    <message>
        <source>同步传感器配置失败，请重试</source>
        <translation>Falha ao sincronizar os sensores, tente de novo</translation>
    </message>
    <message>
        <source>抗磁算法已修改，建议重新进行动作校准</source>
        <translation>Algoritmo antimagnético alterado, recomenda-se recalibrar</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>Não foi possível criar a pasta: </translation>
    </message>
    <message>
        <source>加载设置成功：</source>
        <translation>Configurações carregadas:</translation>
    </message>
    <message>
        <source>导入设置错误：</source>
        <translation>Erro ao importar:</translation>
    </message>
    <message>
        <source>导出设置成功：</source>
        <translation>Configurações exportadas:</translation>
    </message>
    <message>
        <source>导出设置失败：</source>
        <translation>Erro ao exportar:</translation>
    </message>
    <message>
        <source>已恢复默认设置</source>
        <translation>Configurações padrão restauradas</translation>
    </message>
    <message>
        <source>导入骨架信息</source>
        <translation>Importar esqueleto</translation>
    </message>
    <message>
        <source>腰胯到大腿根部</source>
        <translation>Quadril à raiz da coxa</translation>
    </message>
    <message>
        <source>第一段脊柱</source>
        <translation>Primeiro segmento da coluna</translation>
    </message>
    <message>
        <source>第二段脊柱</source>
        <translation>Segundo segmento da coluna</translation>
    </message>
    <message>
        <source>第三段脊柱</source>
        <translation>Terceiro segmento da coluna</translation>
    </message>
    <message>
        <source>上胸长度</source>
        <translation>Comprimento do peito superior</translation>
    </message>
    <message>
        <source>颈部长度</source>
        <translation>Comprimento do pescoço</translation>
    </message>
    <message>
        <source>肩宽</source>
        <translation>Largura dos ombros</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Coxa esquerda</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Coxa direita</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Panturrilha esquerda</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Panturrilha direita</translation>
    </message>
    <message>
        <source>左脚长</source>
        <translation>Comprimento pé esquerdo</translation>
    </message>
    <message>
        <source>右脚长</source>
        <translation>Comprimento pé direito</translation>
    </message>
    <message>
        <source>脚部数据未配置，将采用标准模型脚部信息</source>
        <translation>Dados dos pés ausentes; usando os pés do modelo padrão</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Braço esquerdo</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Braço direito</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Antebraço esquerdo</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Antebraço direito</translation>
    </message>
    <message>
        <source>估算模型总高度</source>
        <translation>Altura total estimada</translation>
    </message>
    <message>
        <source>骨骼数据无效，未导入</source>
        <translation>Dados de esqueleto inválidos, não importados</translation>
    </message>
    <message>
        <source>开始解析</source>
        <translation>Analisando</translation>
    </message>
    <message>
        <source>导入骨骼出现异常</source>
        <translation>Erro ao importar o esqueleto</translation>
    </message>
    <message>
        <source>导入骨架成功，自动应用骨架数据</source>
        <translation>Esqueleto importado e aplicado</translation>
    </message>
    <message>
        <source>请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准</source>
        <translation>Não incline, pernas retas à frente, braços simétricos; a calibração começa em 3 segundos.</translation>
    </message>
    <message>
        <source>开始航向校准，请保持静止</source>
        <translation>Calibrando rumo, fique parado</translation>
    </message>
    <message>
        <source>头显侧歪角度</source>
        <translation>Inclinação do headset</translation>
    </message>
    <message>
        <source>绑带侧歪角度</source>
        <translation>Inclinação da tira</translation>
    </message>
    <message>
        <source>以下节点检测到绑带侧歪，已完成纠正</source>
        <translation>Tira inclinada corrigida nestes nós</translation>
    </message>
    <message>
        <source>VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显</source>
        <translation>Headset muito inclinado, calibração de rumo falhou. Endireite-o</translation>
    </message>
    <message>
        <source>朝向错误，跳过校准</source>
        <translation>Orientação errada; calibração ignorada</translation>
    </message>
    <message>
        <source>校准异常！</source>
        <translation>Erro de calibração!</translation>
    </message>
    <message>
        <source>广播端口已启动</source>
        <translation>Porta de transmissão iniciada</translation>
    </message>
    <message>
        <source>广播端口启动失败</source>
        <translation>Falha ao iniciar a porta de transmissão</translation>
    </message>
    <message>
        <source>广播端口已被关闭</source>
        <translation>Porta de transmissão fechada</translation>
    </message>
    <message>
        <source>请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！</source>
        <translation>Atenção: o motor `AI` está em `Beta` e pode ser instável. Após ativá-lo, refaça a calibração de movimento!</translation>
    </message>
    <message>
        <source>请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！</source>
        <translation>Config. avançadas podem impedir a calibração. Leia a ajuda antes!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>未连接到接收器，修改失败!</source>
        <translation>Receptor não conectado, falha na alteração!</translation>
    </message>
    <message>
        <source>校准中，请勿重复触发校准！</source>
        <translation>Calibrando, não inicie a calibração de novo!</translation>
    </message>
    <message>
        <source>未检测到节点连接，更新失败!</source>
        <translation>Nenhum nó conectado, falha na atualização!</translation>
    </message>
    <message>
        <source>未检测到节点连接！</source>
        <translation>Nenhum nó conectado!</translation>
    </message>
    <message>
        <source>校准异常</source>
        <translation>Erro de calibração</translation>
    </message>
    <message>
        <source>同步姿态和校准信息失败</source>
        <translation>Falha ao sincronizar pose e calibração</translation>
    </message>
    <message>
        <source>保存设置失败，将自动重试：</source>
        <translation>Falha ao salvar as configurações; nova tentativa automática:</translation>
    </message>
    <message>
        <source>最近的设置更改未能保存，已经丢失：</source>
        <translation>Não foi possível salvar as últimas alterações das configurações, que foram perdidas:</translation>
    </message>
    <message>
        <source>校准时接收器已断开连接，请重新连接接收器后再校准</source>
        <translation>O receptor foi desconectado durante a calibração; conecte-o novamente e calibre outra vez</translation>
    </message>
    <message>
        <source>文件是空的，不是 glTF/VRM 文件</source>
        <translation>O arquivo está vazio: não é um arquivo glTF/VRM</translation>
    </message>
    <message>
        <source>这不是 glTF/VRM 文件</source>
        <translation>Este não é um arquivo glTF/VRM</translation>
    </message>
    <message>
        <source>不导入 VRM 1.0 模型，请使用 VRM 0.x 模型</source>
        <translation>Avatares VRM 1.0 não são importados; use um avatar VRM 0.x</translation>
    </message>
    <message>
        <source>接收器已断开，固件更新已中止，请重新插入接收器后再次更新</source>
        <translation>O receptor foi perdido: a atualização do firmware parou. Conecte o receptor novamente e atualize de novo.</translation>
    </message>
    <message>
        <source>未连接节点数</source>
        <translation>Nós não conectados</translation>
    </message>
    <message>
        <source>建议查看右侧帮助链接了解具体原因</source>
        <translation>veja a ajuda à direita para saber a causa</translation>
    </message>
    <message>
        <source>校准时以下节点已断开连接，请检查节点后再校准</source>
        <translation>Estes nós foram desconectados durante a calibração; verifique-os e calibre outra vez</translation>
    </message>
    <message>
        <source>跟踪器没有应答，操作已放弃</source>
        <translation>Nenhum rastreador respondeu; a operação foi abandonada</translation>
    </message>
    <message>
        <source>接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机</source>
        <translation>O receptor foi desconectado e os rastreadores não puderam ser reiniciados. Estes rastreadores têm o novo firmware; desligue-os e ligue-os novamente</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，已移开并新建日志</source>
        <translation>Um arquivo de log não era um arquivo comum; ele foi movido e um novo log foi iniciado</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，且无法移开，此日志不再写入</source>
        <translation>Um arquivo de log não é um arquivo comum e não pôde ser movido; este log não é gravado</translation>
    </message>
    <message>
        <source>无法打开链接，请在浏览器中打开此地址</source>
        <translation>Não foi possível abrir o link; abra este endereço em um navegador</translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Peito|Cintura seguem headset</translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation>Altura tornozelo</translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation>Comprimento esterno</translation>
    </message>
    <message>
        <source>脚长</source>
        <translation>Comprimento pé</translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation>Altura pelve</translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation>Distância pernas</translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation>Comprimento antebraço</translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation>Comprimento panturrilha</translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation>Altura cabeça-pescoço</translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation>Escala de altura</translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation>Largura ombros</translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation>Comprimento coluna</translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation>Comprimento braço</translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation>Comprimento coxa</translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation>Profundidade headset VR</translation>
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
        <translation>Altura original dos nós (cm)</translation>
    </message>
    <message>
        <source>眼睛高度</source>
        <translation>Altura dos olhos</translation>
    </message>
    <message>
        <source>肩膀高度</source>
        <translation>Altura ombros</translation>
    </message>
    <message>
        <source>鸠尾高度</source>
        <translation>Altura xifoide</translation>
    </message>
    <message>
        <source>胯部高度</source>
        <translation>Altura quadril</translation>
    </message>
    <message>
        <source>尾骨高度</source>
        <translation>Altura cóccix</translation>
    </message>
    <message>
        <source>膝盖高度</source>
        <translation>Altura joelho</translation>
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
        <translation>O Tarvix já está em execução nesta pasta (ou ainda está sendo encerrado).
Use a janela dele ou inicie-o novamente depois que ele terminar.
Pasta: %1</translation>
    </message>
</context>
</TS>
