<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="zh_CN">
<context>
    <name>MainFrame</name>
    <message>
        <source>等待连接</source>
        <translation>En attente de connexion</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>可连接</source>
        <translation>Disponible</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>电池</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>磁场</source>
        <translation>Magn.</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>État</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Éteindre</translation>
    </message>
    <message>
        <source>动捕模式</source>
        <translation>Mode de capture</translation>
    </message>
    <message>
        <source>日志窗口</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>高级设置</source>
        <translation>Param. avancés</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>Charger config.</translation>
    </message>
    <message>
        <source>导出设置</source>
        <translation>Exporter config.</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>通用校准</source>
        <translation>Calibrage général</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibrage</translation>
    </message>
    <message>
        <source>进阶校准</source>
        <translation>Calibrage avancé</translation>
    </message>
    <message>
        <source>六轴模式</source>
        <translation>6 axes</translation>
    </message>
    <message>
        <source>抗磁模式</source>
        <translation>Antimagnétique</translation>
    </message>
    <message>
        <source>运动平滑</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>对称校准</source>
        <translation>Calibrage symétrique</translation>
    </message>
    <message>
        <source>地面 IK</source>
        <translation>IK au sol</translation>
    </message>
    <message>
        <source>脚底</source>
        <translation>Pieds</translation>
    </message>
    <message>
        <source>肩膀</source>
        <translation>Épaules</translation>
    </message>
    <message>
        <source>配置六轴节点</source>
        <translation>Nœuds 6 axes</translation>
    </message>
    <message>
        <source>航向回正</source>
        <translation>Recaler le cap</translation>
    </message>
    <message>
        <source>跳过等待</source>
        <translation>Passer l&apos;attente</translation>
    </message>
    <message>
        <source>头显位置与角度</source>
        <translation>Position et angle du casque</translation>
    </message>
    <message>
        <source>防止脚滑</source>
        <translation>Anti-glissement</translation>
    </message>
    <message>
        <source>地面碰撞IK</source>
        <translation>IK collision sol</translation>
    </message>
    <message>
        <source>自动回正</source>
        <translation>Réorientation auto</translation>
    </message>
    <message>
        <source>回正阈值</source>
        <translation>Seuil réorient.</translation>
    </message>
    <message>
        <source>回正检测阈值</source>
        <translation>Seuil de détection</translation>
    </message>
    <message>
        <source>40 </source>
        <translation>40 </translation>
    </message>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Poitrine|Taille suivent casque</translation>
    </message>
    <message>
        <source>配置`SteamVR`输出节点</source>
        <translation>Nœuds `SteamVR`</translation>
    </message>
    <message>
        <source>关机自动隐藏</source>
        <translation>Masquer éteints</translation>
    </message>
    <message>
        <source>腿部节点合并</source>
        <translation>Fusionner jambes</translation>
    </message>
    <message>
        <source>定位诊断</source>
        <translation>Diagnostic position</translation>
    </message>
    <message>
        <source>距离</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>复制骨架离自身距离</source>
        <translation>Distance de la copie</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>虚拟地面高度</source>
        <translation>Hauteur du sol virtuel</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>AI引擎</source>
        <translation>Moteur IA</translation>
    </message>
    <message>
        <source>「原地行走 &amp; 替换位置」功能</source>
        <translation>「Marche sur place &amp; Échange pos.」</translation>
    </message>
    <message>
        <source>原地行走</source>
        <translation>Marche sur place</translation>
    </message>
    <message>
        <source>虚拟跑步机</source>
        <translation>Tapis virtuel</translation>
    </message>
    <message>
        <source>恒定速度</source>
        <translation>Vitesse fixe</translation>
    </message>
    <message>
        <source>摇杆移动</source>
        <translation>Joystick</translation>
    </message>
    <message>
        <source>行走倍率</source>
        <translation>Mult. marche</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>控制器替换</source>
        <translation>Échange manette</translation>
    </message>
    <message>
        <source>左控制器</source>
        <translation>Manette G</translation>
    </message>
    <message>
        <source>右控制器</source>
        <translation>Manette D</translation>
    </message>
    <message>
        <source>手臂航向回正</source>
        <translation>Recaler cap bras</translation>
    </message>
    <message>
        <source>替换控制器位置</source>
        <translation>Remplacer pos. manettes</translation>
    </message>
    <message>
        <source>腰部拍打两次</source>
        <translation>Double tape taille</translation>
    </message>
    <message>
        <source>胸部拍打两次</source>
        <translation>Double tape poitrine</translation>
    </message>
    <message>
        <source>帧缓存</source>
        <translation>Tampon d&apos;images</translation>
    </message>
    <message>
        <source>左右镜像</source>
        <translation>Miroir G-D</translation>
    </message>
    <message>
        <source>重置原点</source>
        <translation>Recentrer</translation>
    </message>
    <message>
        <source>自动重置间隔</source>
        <translation>Intervalle réinit.</translation>
    </message>
    <message>
        <source>锁定位移</source>
        <translation>Bloquer le déplacement</translation>
    </message>
    <message>
        <source>锁定高度</source>
        <translation>Bloq. hauteur</translation>
    </message>
    <message>
        <source>位置偏移(m)</source>
        <translation>Décalage pos. (m)</translation>
    </message>
    <message>
        <source>航向角(°)</source>
        <translation>Cap (°)</translation>
    </message>
    <message>
        <source>姿态冻结</source>
        <translation>Figer pose</translation>
    </message>
    <message>
        <source>VMC 输出</source>
        <translation>Sortie VMC</translation>
    </message>
    <message>
        <source>VMC 端口号</source>
        <translation>Port VMC</translation>
    </message>
    <message>
        <source>VMC 缩放</source>
        <translation>Échelle VMC</translation>
    </message>
    <message>
        <source>1.000</source>
        <translation>1.000</translation>
    </message>
    <message>
        <source>VR 输出</source>
        <translation>Sortie VR</translation>
    </message>
    <message>
        <source>动作录制</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>动作导出</source>
        <translation>Exportation</translation>
    </message>
    <message>
        <source>根动画</source>
        <translation>Animation racine</translation>
    </message>
    <message>
        <source>增加 TPose</source>
        <translation>Ajouter pose T</translation>
    </message>
    <message>
        <source>离线加载</source>
        <translation>Charger hors ligne</translation>
    </message>
    <message>
        <source>总帧数</source>
        <translation>Total images</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>开始播放</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>跳转帧数</source>
        <translation>Aller à l&apos;image</translation>
    </message>
    <message>
        <source>循环播放</source>
        <translation>Boucle</translation>
    </message>
    <message>
        <source>播放速度</source>
        <translation>Vitesse</translation>
    </message>
    <message>
        <source>大腿补偿</source>
        <translation>Compensation cuisse</translation>
    </message>
    <message>
        <source>小腿补偿</source>
        <translation>Compensation mollet</translation>
    </message>
    <message>
        <source>肩部 &amp; IK</source>
        <translation>Épaule &amp; IK</translation>
    </message>
    <message>
        <source>手动骨架调节</source>
        <translation>Réglage manuel du squelette</translation>
    </message>
    <message>
        <source>骨架导入</source>
        <translation>Import du squelette</translation>
    </message>
    <message>
        <source>应用导入骨架</source>
        <translation>Appliquer le squelette importé</translation>
    </message>
    <message>
        <source>显示骨架提示窗</source>
        <translation>Afficher l&apos;aide du squelette</translation>
    </message>
    <message>
        <source>硬件设置</source>
        <translation>Paramètres matériels</translation>
    </message>
    <message>
        <source>跟踪器固件更新</source>
        <translation>Firmware des trackers</translation>
    </message>
    <message>
        <source>当前版本</source>
        <translation>Actuelle</translation>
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
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>更新进度</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>0%</source>
        <translation>0%</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>接收器固件更新</source>
        <translation>Firmware du récepteur</translation>
    </message>
    <message>
        <source>跟踪器校准</source>
        <translation>Calibrage des trackers</translation>
    </message>
    <message>
        <source>陀螺仪校准</source>
        <translation>Calibrer gyroscope</translation>
    </message>
    <message>
        <source>磁场校准</source>
        <translation>Calibrer magnétomètre</translation>
    </message>
    <message>
        <source>简易磁场校准</source>
        <translation>Calib. magn. simple</translation>
    </message>
    <message>
        <source>通信频道</source>
        <translation>Canal de communication</translation>
    </message>
    <message>
        <source>重置频道</source>
        <translation>Réinit. canal</translation>
    </message>
    <message>
        <source>通信频道 1</source>
        <translation>Canal de communication 1</translation>
    </message>
    <message>
        <source>跟踪器RGB</source>
        <translation>RGB du tracker</translation>
    </message>
    <message>
        <source>可能会导致续航降低</source>
        <translation>Peut réduire l&apos;autonomie</translation>
    </message>
    <message>
        <source>更新RGB</source>
        <translation>Mettre à jour RGB</translation>
    </message>
    <message>
        <source>抗磁强度</source>
        <translation>Anti-magnétisme</translation>
    </message>
    <message>
        <source>修改将减小通信距离</source>
        <translation>Réduit la portée</translation>
    </message>
    <message>
        <source>发射功率</source>
        <translation>Puiss. émission</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Paramètres système</translation>
    </message>
    <message>
        <source>数据记录诊断</source>
        <translation>Diagnostic des données</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Démarrer l&apos;enreg.</translation>
    </message>
    <message>
        <source>系统语言</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Choisir la langue</translation>
    </message>
    <message>
        <source>主题色彩</source>
        <translation>Couleur du thème</translation>
    </message>
    <message>
        <source>选择主题</source>
        <translation>Choisir le thème</translation>
    </message>
    <message>
        <source>系统快捷键</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>VR航向校准</source>
        <translation>Calibrage du cap VR</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Calibrage de mouvement</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Calibrage mouvement avancé</translation>
    </message>
    <message>
        <source>VR原地行走</source>
        <translation>Marche sur place VR</translation>
    </message>
    <message>
        <source>广播</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>3D渲染</source>
        <translation>Rendu 3D</translation>
    </message>
    <message>
        <source>系统标题栏</source>
        <translation>Barre de titre du système</translation>
    </message>
    <message>
        <source>强制重新安装SteamVR驱动</source>
        <translation>Forcer la réinstallation du pilote SteamVR</translation>
    </message>
    <message>
        <source>安装驱动</source>
        <translation>Installer le pilote</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>新版本</source>
        <translation>Nouvelle version</translation>
    </message>
    <message>
        <source>检查新版本</source>
        <translation>Vérifier MàJ</translation>
    </message>
    <message>
        <source>动捕参数</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>骨架设置</source>
        <translation>Squelette</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>点击设置快捷键</source>
        <translation>Cliquer pour définir</translation>
    </message>
    <message>
        <source>按键盘设置快捷键</source>
        <translation>Appuyez sur une touche</translation>
    </message>
    <message>
        <source>Drag and Drop File Here</source>
        <translation>Déposez le fichier ici</translation>
    </message>
    <message>
        <source>Browse File</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>节点名称</source>
        <translation>Nœud</translation>
    </message>
    <message>
        <source>电池电量</source>
        <translation>Batterie</translation>
    </message>
    <message>
        <source>通信质量</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>接受信号</source>
        <translation>Signal reçu</translation>
    </message>
    <message>
        <source>被动信号</source>
        <translation>Signal passif</translation>
    </message>
    <message>
        <source>相对磁场</source>
        <translation>Champ magn. relatif</translation>
    </message>
    <message>
        <source>加速度</source>
        <translation>Accélération</translation>
    </message>
    <message>
        <source>陀螺仪</source>
        <translation>Gyroscope</translation>
    </message>
    <message>
        <source>停止播放</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>暂停播放</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Arrêter l&apos;enreg.</translation>
    </message>
    <message>
        <source>重新录制</source>
        <translation>Réenregistrer</translation>
    </message>
    <message>
        <source>结束记录</source>
        <translation>Terminer l&apos;enreg.</translation>
    </message>
    <message>
        <source>打开设置文件</source>
        <translation>Ouvrir les paramètres</translation>
    </message>
    <message>
        <source>打开录制文件</source>
        <translation>Ouvrir un enreg.</translation>
    </message>
    <message>
        <source>保存录制文件</source>
        <translation>Sauver l&apos;enregistrement</translation>
    </message>
    <message>
        <source>点击展开查看</source>
        <translation>Cliquer pour dérouler</translation>
    </message>
</context>
<context>
    <name>capP_d</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Calcul auto au calibrage</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Compensation de rotation</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Compensation latérale</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Compensation de hauteur</translation>
    </message>
    <message>
        <source>下腿默认夹角</source>
        <translation>Angle par défaut</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervalle linéaire</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Appliquer la compensation</translation>
    </message>
</context>
<context>
    <name>capP_o</name>
    <message>
        <source>合掌约束</source>
        <translation>Contr. paumes</translation>
    </message>
    <message>
        <source>合掌约束幅度</source>
        <translation>Amplitude contrainte paumes</translation>
    </message>
    <message>
        <source>A-Pose 约束</source>
        <translation>Contr. A-Pose</translation>
    </message>
    <message>
        <source>A-Pose 约束幅度</source>
        <translation>Ampl. contr. A-Pose</translation>
    </message>
    <message>
        <source>VR胸部纠偏</source>
        <translation>Correction poitrine VR</translation>
    </message>
    <message>
        <source>头部斜歪约束</source>
        <translation>Contr. inclinaison tête</translation>
    </message>
    <message>
        <source>胸腰斜歪约束</source>
        <translation>Contr. inclinaison poitrine-taille</translation>
    </message>
    <message>
        <source>腰部灵活性</source>
        <translation>Souplesse de la taille</translation>
    </message>
    <message>
        <source>横向 IK</source>
        <translation>IK horizontale</translation>
    </message>
    <message>
        <source>腿部弯曲角度</source>
        <translation>Angle de flexion jambe</translation>
    </message>
    <message>
        <source>纵向 IK</source>
        <translation>IK verticale</translation>
    </message>
    <message>
        <source>IK 权重</source>
        <translation>Poids IK</translation>
    </message>
    <message>
        <source>前后联动</source>
        <translation>Lien avant-arrière</translation>
    </message>
    <message>
        <source>肩部前后敏感度</source>
        <translation>Sensib. épaule avant-arrière</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervalle linéaire</translation>
    </message>
    <message>
        <source>上下联动</source>
        <translation>Lien haut-bas</translation>
    </message>
    <message>
        <source>肩部上下敏感度</source>
        <translation>Sensib. épaule haut-bas</translation>
    </message>
    <message>
        <source>脚踝约束</source>
        <translation>Contr. cheville</translation>
    </message>
    <message>
        <source>肩部联动</source>
        <translation>Lien des épaules</translation>
    </message>
</context>
<context>
    <name>capP_u</name>
    <message>
        <source>校准时自动计算</source>
        <translation>Calcul auto au calibrage</translation>
    </message>
    <message>
        <source>旋转补偿</source>
        <translation>Compensation de rotation</translation>
    </message>
    <message>
        <source>侧偏补偿</source>
        <translation>Compensation latérale</translation>
    </message>
    <message>
        <source>高低补偿</source>
        <translation>Compensation de hauteur</translation>
    </message>
    <message>
        <source>上腿默认夹角</source>
        <translation>Angle par défaut</translation>
    </message>
    <message>
        <source>线性区间</source>
        <translation>Intervalle linéaire</translation>
    </message>
    <message>
        <source>应用补偿</source>
        <translation>Appliquer la compensation</translation>
    </message>
</context>
<context>
    <name>code</name>
    <message>
        <source>Tarvix惯性动捕</source>
        <translation>Tarvix Capture de mouvement inertielle</translation>
    </message>
    <message>
        <source>正在完成固件更新，完成后程序将自动关闭</source>
        <translation>Fin de la mise à jour du firmware ; le programme se fermera ensuite</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>Fichier %1</translation>
    </message>
</context>
<context>
    <name>har</name>
    <message>
        <source>腰部</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Cuisse G</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Cuisse D</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Mollet G</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Mollet D</translation>
    </message>
    <message>
        <source>左脚</source>
        <translation>Pied G</translation>
    </message>
    <message>
        <source>右脚</source>
        <translation>Pied D</translation>
    </message>
    <message>
        <source>胸部</source>
        <translation>Poitrine</translation>
    </message>
    <message>
        <source>头部</source>
        <translation>Tête</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Bras G</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Bras D</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Avant-bras G</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Avant-bras D</translation>
    </message>
    <message>
        <source>左手</source>
        <translation>Main G</translation>
    </message>
    <message>
        <source>右手</source>
        <translation>Main D</translation>
    </message>
</context>
<context>
    <name>log</name>
    <message>
        <source>帮助</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>切换语言，部分UI需要重启软件后生效！</source>
        <translation>Langue changée : une partie de l&apos;interface nécessite un redémarrage.</translation>
    </message>
    <message>
        <source>开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！</source>
        <translation>Calibrage : gardez les trackers immobiles ~8 s. Tout mouvement le fait échouer !</translation>
    </message>
    <message>
        <source>开始数据采集，大约需要6秒！</source>
        <translation>Collecte des données, environ 6 secondes.</translation>
    </message>
    <message>
        <source>校准失败，通信存在异常！</source>
        <translation>Échec du calibrage : erreur de communication</translation>
    </message>
    <message>
        <source>部分节点检测到移动或者震动，校准失败！</source>
        <translation>Mouvement ou vibration détecté sur des nœuds : échec du calibrage !</translation>
    </message>
    <message>
        <source>陀螺仪校准完成！</source>
        <translation>Calibrage du gyroscope terminé !</translation>
    </message>
    <message>
        <source>移除旧版本驱动器成功！</source>
        <translation>Ancien pilote supprimé.</translation>
    </message>
    <message>
        <source>安装驱动失败，请检查
1. steamvr是否关闭
2. 磁盘是否已满
检查后可以在设置界面强制重新安装驱动器！</source>
        <translation>Échec de l&apos;installation du pilote. Vérifiez
1. que SteamVR est fermé
2. que le disque n&apos;est pas plein
Vous pourrez ensuite forcer la réinstallation dans les paramètres.</translation>
    </message>
    <message>
        <source>完成驱动安装
必须重启steamvr后生效！</source>
        <translation>Pilote installé
Redémarrez SteamVR pour l&apos;appliquer.</translation>
    </message>
    <message>
        <source>steamvr 驱动安装检测异常！</source>
        <translation>Erreur de vérification du pilote SteamVR.</translation>
    </message>
    <message>
        <source>SteamVR没有驱动文件夹，驱动未安装</source>
        <translation>SteamVR n&apos;a pas de dossier de pilotes ; pilote non installé</translation>
    </message>
    <message>
        <source>未检测到安装，跳过安装驱动，你可以手动安装</source>
        <translation>Installation non détectée ; pilote ignoré, vous pouvez l&apos;installer manuellement</translation>
    </message>
    <message>
        <source>未检测到安装驱动，首次安装驱动</source>
        <translation>Pilote non détecté ; première installation</translation>
    </message>
    <message>
        <source>开始强制安装替换驱动</source>
        <translation>Installation forcée du pilote</translation>
    </message>
    <message>
        <source>检测到驱动已安装</source>
        <translation>Pilote détecté</translation>
    </message>
    <message>
        <source>检测到新版本驱动，将会更新安装</source>
        <translation>Nouvelle version du pilote ; mise à jour</translation>
    </message>
    <message>
        <source>检测到快捷键重复！</source>
        <translation>Raccourci en double !</translation>
    </message>
    <message>
        <source>快捷键注册失败：</source>
        <translation>Échec de l&apos;enregistrement du raccourci : </translation>
    </message>
    <message>
        <source>警告!</source>
        <translation>Attention !</translation>
    </message>
    <message>
        <source>修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!</source>
        <translation>Canal risqué : lisez l&apos;aide, cliquez plusieurs fois pour débloquer.</translation>
    </message>
    <message>
        <source>剩余次数:</source>
        <translation>Essais restants :</translation>
    </message>
    <message>
        <source>当前通信频道是默认频道，无需修改!</source>
        <translation>Le canal actuel est le canal par défaut ; aucun changement nécessaire.</translation>
    </message>
    <message>
        <source>当前通信频道已是频道1，无需修改!</source>
        <translation>Le canal actuel est déjà le 1 ; aucun changement nécessaire.</translation>
    </message>
    <message>
        <source>频道检测失败，请重试!</source>
        <translation>Échec de la détection du canal, réessayez.</translation>
    </message>
    <message>
        <source>修改通信频道成功!</source>
        <translation>Canal modifié.</translation>
    </message>
    <message>
        <source>检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!</source>
        <translation>Seule une partie des nœuds est connectée. Le canal des nœuds non connectés n&apos;a pas changé : ils ne pourront se connecter qu&apos;après réinitialisation du canal.</translation>
    </message>
    <message>
        <source>修改通信频道失败，建议查看右侧帮助链接，重置频道！</source>
        <translation>Échec du changement de canal. Consultez l&apos;aide à droite et réinitialisez le canal.</translation>
    </message>
    <message>
        <source>3D 渲染已开启，重启生效</source>
        <translation>Rendu 3D activé, effectif au redémarrage</translation>
    </message>
    <message>
        <source>3D 渲染已关闭，重启生效</source>
        <translation>Rendu 3D désactivé, effectif au redémarrage</translation>
    </message>
    <message>
        <source>系统标题栏启动，重启生效</source>
        <translation>Barre de titre système activée, effective au redémarrage</translation>
    </message>
    <message>
        <source>系统标题栏关闭，重启生效</source>
        <translation>Barre de titre système désactivée, effective au redémarrage</translation>
    </message>
    <message>
        <source>固件文件解析异常</source>
        <translation>Erreur de lecture du fichier firmware</translation>
    </message>
    <message>
        <source>异常错误</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>以下节点更新失败，请重新更新</source>
        <translation>Échec de la mise à jour de ces nœuds, recommencez</translation>
    </message>
    <message>
        <source>接收器更新失败，请重新更新</source>
        <translation>Échec de la mise à jour du récepteur, réessayez</translation>
    </message>
    <message>
        <source>已取消更新！</source>
        <translation>Mise à jour annulée.</translation>
    </message>
    <message>
        <source>固件更新成功，新固件版本是</source>
        <translation>Firmware mis à jour, nouvelle version</translation>
    </message>
    <message>
        <source>以下节点已更新完成，跟踪器将在10秒后自动重启。</source>
        <translation>Ces nœuds sont à jour ; les trackers redémarreront dans 10 secondes</translation>
    </message>
    <message>
        <source>重新插拔接收器生效。</source>
        <translation>Rebranchez le récepteur pour appliquer.</translation>
    </message>
    <message>
        <source>未连接到接收器，更新失败!</source>
        <translation>Récepteur non connecté, échec de la mise à jour.</translation>
    </message>
    <message>
        <source>更新RGB完成，如未生效，请再次更新！</source>
        <translation>RGB mis à jour ; sans effet, recommencez.</translation>
    </message>
    <message>
        <source>LED颜色设置失败</source>
        <translation>Échec du réglage de la couleur de la LED</translation>
    </message>
    <message>
        <source>一次最多只能校准 8 个节点！</source>
        <translation>8 nœuds au maximum par calibrage !</translation>
    </message>
    <message>
        <source>
其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮</source>
        <translation>
Éteignez les nœuds hors de la boîte ! Éteignez tout, puis allumez ceux de la boîte</translation>
    </message>
    <message>
        <source>请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个</source>
        <translation>Placez les trackers connectés dans la boîte de charge comme sur l&apos;image, contacts vers le haut, en laissant un trou entre chacun, 8 au maximum</translation>
    </message>
    <message>
        <source>部分开启得节点方向不一致，请检查！</source>
        <translation>Des nœuds allumés n&apos;ont pas la même orientation, vérifiez !</translation>
    </message>
    <message>
        <source>节点朝向不一致，请检查后再校准</source>
        <translation>Orientation des nœuds différente, vérifiez avant de calibrer</translation>
    </message>
    <message>
        <source>音频设备初始化失败</source>
        <translation>Échec de l&apos;initialisation audio</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！</source>
        <translation>Calibrage : éloignez la boîte des portables, haut-parleurs, ventilateurs et autres sources magnétiques ; au son, tenez-la en main et dessinez un 8 dans l&apos;air !</translation>
    </message>
    <message>
        <source>开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！</source>
        <translation>Calibrage : éloignez la boîte des portables, haut-parleurs, ventilateurs et autres sources magnétiques, et tournez-la comme la vidéo !</translation>
    </message>
    <message>
        <source>请将手持</source>
        <translation>Tenez</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Temps restant</translation>
    </message>
    <message>
        <source>磁场校准完成！</source>
        <translation>Calibrage magnétique terminé !</translation>
    </message>
    <message>
        <source>以下节点磁场数据不足：</source>
        <translation>Données magnétiques insuffisantes pour : </translation>
    </message>
    <message>
        <source>请将充电盒顶部商标向上，水平旋转两圈</source>
        <translation>Logo du dessus vers le haut, faites tourner la boîte deux tours à plat</translation>
    </message>
    <message>
        <source>请将充电盒翻转180度，顶部商标向下，水平旋转两圈</source>
        <translation>Retournez la boîte à 180°, logo vers le bas, et faites-la tourner deux tours à plat</translation>
    </message>
    <message>
        <source>请将充电盒先后旋转90度，正面开口向上，水平旋转两圈</source>
        <translation>Basculez la boîte de 90° vers l&apos;arrière, ouverture vers le haut, puis faites-la tourner deux tours à plat</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向上，水平旋转两圈</source>
        <translation>Tournez la boîte de 90° vers la droite, port de charge en haut, et faites-la tourner deux tours à plat</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，正面开口向下，水平旋转两圈</source>
        <translation>Tournez la boîte de 90° vers la droite, ouverture vers le bas, et faites-la tourner deux tours à plat</translation>
    </message>
    <message>
        <source>请将充电盒向右旋转90度，充电口向下，水平旋转两圈</source>
        <translation>Tournez la boîte de 90° vers la droite, port de charge en bas, et faites-la tourner deux tours à plat</translation>
    </message>
    <message>
        <source>加载失败，错误码:</source>
        <translation>Échec du chargement, code :</translation>
    </message>
    <message>
        <source>动作校准</source>
        <translation>Calibrage de mouvement</translation>
    </message>
    <message>
        <source>进阶动作校准</source>
        <translation>Calibrage de mouvement avancé</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibrage</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Lancer le calibrage</translation>
    </message>
    <message>
        <source>未知异常</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，但是没有开启，因此禁用此节点替换功能</source>
        <translation>Remplacement sans nœud allumé ; désactivé</translation>
    </message>
    <message>
        <source>以下节点使用替换功能，同时检测到原始节点开启，考虑误触可能性，请点击右侧帮助链接获取解决方法</source>
        <translation>Remplacement actif, original allumé. Fausse manip ? Voir l&apos;aide</translation>
    </message>
    <message>
        <source>校准失败，腿上4个点位需要全部佩戴</source>
        <translation>Échec du calibrage : un tracker doit être porté à chacune des 4 positions des jambes.</translation>
    </message>
    <message>
        <source>不符合校准模式，请确认相应模式校准对应的跟踪器全部佩戴</source>
        <translation>Mode de calibrage non respecté : portez tous les trackers du mode</translation>
    </message>
    <message>
        <source>没有检测到 `VR` 连接，开启 `VR` 输出选项无效</source>
        <translation>Aucun `VR` détecté ; la sortie `VR` est sans effet</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动切换到模型：`no_foot`</source>
        <translation>Capteurs de pied absents ; passage au modèle : `no_foot`</translation>
    </message>
    <message>
        <source>未检测到脚底佩戴传感器，自动打开 `AI engine` 并切换到模型：`no_foot`</source>
        <translation>Capteurs de pied absents ; activation de `Moteur IA` et passage au modèle : `no_foot`</translation>
    </message>
    <message>
        <source>头显当前高度获取异常，获取高度是</source>
        <translation>Erreur de lecture de la hauteur du casque, hauteur lue</translation>
    </message>
    <message>
        <source>未检测到头显连接，自动切换模式为</source>
        <translation>Casque non détecté, passage au mode</translation>
    </message>
    <message>
        <source>请立即摆出apose，并尽可能保持完全静止！！！</source>
        <translation>Prenez la pose A tout de suite et restez parfaitement immobile !</translation>
    </message>
    <message>
        <source>信号质量较差，退出校准</source>
        <translation>Signal faible, calibrage interrompu</translation>
    </message>
    <message>
        <source>以下节点发送校准数据失败, 请重新校准</source>
        <translation>Ces nœuds n&apos;ont pas envoyé leurs données de calibrage, recalibrez</translation>
    </message>
    <message>
        <source>以下节点陀螺仪可能需要校准，也可能是校准过程身体晃动导致检测值异常</source>
        <translation>Le gyroscope de ces nœuds doit peut-être être calibré, ou le corps a bougé pendant le calibrage</translation>
    </message>
    <message>
        <source>请摆出如图所示姿势并保持，倒计时后开始记录</source>
        <translation>Prenez la pose de l&apos;image et tenez-la ; l&apos;enregistrement commence après le décompte</translation>
    </message>
    <message>
        <source>开始记录</source>
        <translation>Démarrer l&apos;enregistrement</translation>
    </message>
    <message>
        <source>计算身高</source>
        <translation>Calculer la taille</translation>
    </message>
    <message>
        <source>如差异较大请校准头显高度</source>
        <translation>Si l&apos;écart est grand, calibrez la hauteur du casque</translation>
    </message>
    <message>
        <source>身高差异较大，请确认是否符合预期，头显测量身高</source>
        <translation>Écart de taille important, vérifiez. Taille mesurée par le casque</translation>
    </message>
    <message>
        <source>设置身高</source>
        <translation>Taille définie</translation>
    </message>
    <message>
        <source>磁场变化较大</source>
        <translation>Forte variation magnétique</translation>
    </message>
    <message>
        <source>上半身磁场差异较大</source>
        <translation>Forte différence magnétique en haut du corps</translation>
    </message>
    <message>
        <source>下半身磁场差异较大</source>
        <translation>Forte différence magnétique en bas du corps</translation>
    </message>
    <message>
        <source>校准完成</source>
        <translation>Calibrage terminé</translation>
    </message>
    <message>
        <source>磁场检测不稳定，可能影响动捕效果，建议检查</source>
        <translation>Champ magnétique instable, la capture peut en souffrir, vérifiez</translation>
    </message>
    <message>
        <source>未连接到接收器</source>
        <translation>Récepteur non connecté</translation>
    </message>
    <message>
        <source>请等待连接稳定后重试，剩余时间:</source>
        <translation>Attendez que la connexion se stabilise puis réessayez, temps restant :</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>部分节点固件版本较低，请更新固件，要求最低版本是:</source>
        <translation>Firmware trop ancien sur certains nœuds, mettez-le à jour. Version minimale :</translation>
    </message>
    <message>
        <source>未检测到`Steamvr`启动</source>
        <translation>`Steamvr` non détecté</translation>
    </message>
    <message>
        <source>未进行动作校准</source>
        <translation>Pas de calibrage de mouvement</translation>
    </message>
    <message>
        <source>未检测到动作校准！</source>
        <translation>Aucun calibrage de mouvement détecté !</translation>
    </message>
    <message>
        <source>所选路径不存在</source>
        <translation>Le chemin choisi n&apos;existe pas</translation>
    </message>
    <message>
        <source>开始导出</source>
        <translation>Début de l&apos;export</translation>
    </message>
    <message>
        <source>导出成功！</source>
        <translation>Export réussi !</translation>
    </message>
    <message>
        <source>导出失败！</source>
        <translation>Échec de l&apos;export !</translation>
    </message>
    <message>
        <source>六轴开关改变，需要重新完成动作校准！</source>
        <translation>Mode 6 axes changé, refaites le calibrage !</translation>
    </message>
    <message>
        <source>需要重启 SteamVR 后配置生效！</source>
        <translation>Redémarrez SteamVR pour appliquer !</translation>
    </message>
    <message>
        <source>开启此功能可能对 VirtualDesktop 串流部分功能存在干扰，具体点击右侧帮助链接。</source>
        <translation>Cette fonction peut gêner certaines fonctions du streaming VirtualDesktop. Voir l&apos;aide à droite.</translation>
    </message>
    <message>
        <source>SteamVR 驱动开关文件写入失败</source>
        <translation>Impossible d&apos;écrire le fichier d&apos;activation du pilote SteamVR</translation>
    </message>
    <message>
        <source>端口被占用</source>
        <translation>Port occupé</translation>
    </message>
    <message>
        <source>IO连接错误</source>
        <translation>Erreur de connexion E/S</translation>
    </message>
    <message>
        <source>没有合适的端口</source>
        <translation>Aucun port adapté</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>已连接！</source>
        <translation>Connecté !</translation>
    </message>
    <message>
        <source>连接成功!</source>
        <translation>Connexion réussie !</translation>
    </message>
    <message>
        <source>连接接收器异常</source>
        <translation>Erreur de connexion au récepteur</translation>
    </message>
    <message>
        <source>检测到 `com0com` 安装，建议卸载，否则 Tarvix 无法正常连接到接收器或者无法正常接收信号！</source>
        <translation>`com0com` est installé : désinstallez-le, sinon Tarvix ne peut pas se connecter au récepteur ni recevoir de signal !</translation>
    </message>
    <message>
        <source>tarvix steamvr 插件异常，无法找到空间坐标系</source>
        <translation>Erreur du plugin SteamVR de Tarvix : repère spatial introuvable</translation>
    </message>
    <message>
        <source>内部管道创建失败，请检查是否打开了多个`tarvix`，或者以前的客户端是否未关闭成功导致进程残留！</source>
        <translation>Échec de création du canal interne : vérifiez que plusieurs `tarvix` ne sont pas ouverts ou qu&apos;un ancien processus n&apos;est pas resté actif !</translation>
    </message>
    <message>
        <source>接收器已断开连接</source>
        <translation>Récepteur déconnecté</translation>
    </message>
    <message>
        <source>检测到新的骨架信息，已导入完成，具体信息请到骨架导入界面查看！需要再次进行动作校准</source>
        <translation>Nouveau squelette détecté et importé, détails dans Import du squelette ! Refaites le calibrage de mouvement</translation>
    </message>
    <message>
        <source>同步传感器配置出错，考虑USB连接问题！</source>
        <translation>Erreur de synchronisation des capteurs, vérifiez la connexion USB !</translation>
    </message>
    <message>
        <source>同步传感器配置失败，请重试</source>
        <translation>Échec de la synchronisation des capteurs, réessayez</translation>
    </message>
    <message>
        <source>抗磁算法已修改，建议重新进行动作校准</source>
        <translation>Algorithme antimagnétique modifié, recalibrage conseillé</translation>
    </message>
    <message>
        <source>无法创建文件夹：</source>
        <translation>Impossible de créer le dossier : </translation>
    </message>
    <message>
        <source>加载设置成功：</source>
        <translation>Paramètres chargés :</translation>
    </message>
    <message>
        <source>导入设置错误：</source>
        <translation>Erreur d&apos;import :</translation>
    </message>
    <message>
        <source>导出设置成功：</source>
        <translation>Paramètres exportés :</translation>
    </message>
    <message>
        <source>导出设置失败：</source>
        <translation>Erreur d&apos;export :</translation>
    </message>
    <message>
        <source>已恢复默认设置</source>
        <translation>Paramètres par défaut restaurés</translation>
    </message>
    <message>
        <source>导入骨架信息</source>
        <translation>Importer le squelette</translation>
    </message>
    <message>
        <source>腰胯到大腿根部</source>
        <translation>Hanche à la racine de la cuisse</translation>
    </message>
    <message>
        <source>第一段脊柱</source>
        <translation>Premier segment de colonne</translation>
    </message>
    <message>
        <source>第二段脊柱</source>
        <translation>Deuxième segment de colonne</translation>
    </message>
    <message>
        <source>第三段脊柱</source>
        <translation>Troisième segment de colonne</translation>
    </message>
    <message>
        <source>上胸长度</source>
        <translation>Longueur haut de poitrine</translation>
    </message>
    <message>
        <source>颈部长度</source>
        <translation>Longueur du cou</translation>
    </message>
    <message>
        <source>肩宽</source>
        <translation>Largeur d&apos;épaules</translation>
    </message>
    <message>
        <source>左上腿</source>
        <translation>Cuisse gauche</translation>
    </message>
    <message>
        <source>右上腿</source>
        <translation>Cuisse droite</translation>
    </message>
    <message>
        <source>左下腿</source>
        <translation>Mollet gauche</translation>
    </message>
    <message>
        <source>右下腿</source>
        <translation>Mollet droit</translation>
    </message>
    <message>
        <source>左脚长</source>
        <translation>Longueur pied gauche</translation>
    </message>
    <message>
        <source>右脚长</source>
        <translation>Longueur pied droit</translation>
    </message>
    <message>
        <source>脚部数据未配置，将采用标准模型脚部信息</source>
        <translation>Données des pieds absentes, pieds du modèle standard utilisés</translation>
    </message>
    <message>
        <source>左上臂</source>
        <translation>Bras gauche</translation>
    </message>
    <message>
        <source>右上臂</source>
        <translation>Bras droit</translation>
    </message>
    <message>
        <source>左下臂</source>
        <translation>Avant-bras gauche</translation>
    </message>
    <message>
        <source>右下臂</source>
        <translation>Avant-bras droit</translation>
    </message>
    <message>
        <source>估算模型总高度</source>
        <translation>Hauteur totale estimée</translation>
    </message>
    <message>
        <source>骨骼数据无效，未导入</source>
        <translation>Données de squelette invalides, non importées</translation>
    </message>
    <message>
        <source>开始解析</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>导入骨骼出现异常</source>
        <translation>Erreur d&apos;import du squelette</translation>
    </message>
    <message>
        <source>导入骨架成功，自动应用骨架数据</source>
        <translation>Squelette importé et appliqué</translation>
    </message>
    <message>
        <source>请勿侧歪，保持腿在身体正前方，双臂对称放置, 3秒后开始校准</source>
        <translation>Ne penchez pas, jambes droit devant vous, bras symétriques ; le calibrage commence dans 3 secondes.</translation>
    </message>
    <message>
        <source>开始航向校准，请保持静止</source>
        <translation>Calibrage du cap, restez immobile</translation>
    </message>
    <message>
        <source>头显侧歪角度</source>
        <translation>Inclinaison du casque</translation>
    </message>
    <message>
        <source>绑带侧歪角度</source>
        <translation>Inclinaison de la sangle</translation>
    </message>
    <message>
        <source>以下节点检测到绑带侧歪，已完成纠正</source>
        <translation>Sangle inclinée corrigée sur ces nœuds</translation>
    </message>
    <message>
        <source>VR Headset 侧向倾斜角度太大，无法进行航向校准，建议摆正头显</source>
        <translation>Casque trop incliné, calibrage du cap impossible. Redressez-le</translation>
    </message>
    <message>
        <source>朝向错误，跳过校准</source>
        <translation>Mauvaise orientation ; calibrage ignoré</translation>
    </message>
    <message>
        <source>校准异常！</source>
        <translation>Erreur de calibrage !</translation>
    </message>
    <message>
        <source>广播端口已启动</source>
        <translation>Port de diffusion démarré</translation>
    </message>
    <message>
        <source>广播端口启动失败</source>
        <translation>Échec du démarrage du port de diffusion</translation>
    </message>
    <message>
        <source>广播端口已被关闭</source>
        <translation>Port de diffusion fermé</translation>
    </message>
    <message>
        <source>请注意，`AI` 引擎处于 `Beta` 测试阶段，可能出现不稳定现象，打开以后需要重新完成动作校准！</source>
        <translation>Attention : le moteur `AI` est en `Beta` et peut être instable. Après activation, refaites le calibrage de mouvement !</translation>
    </message>
    <message>
        <source>请注意，高级设置可能会影响效果或者导致无法正常校准（除非重置设置），每个功能开关使用前都需要点击并阅读帮助文档（在对应区域最下方），否则可能导致无法正常使用！</source>
        <translation>Param. avancés : risque pour le calibrage. Lisez l&apos;aide avant !</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>未连接到接收器，修改失败!</source>
        <translation>Récepteur non connecté, échec de la modification.</translation>
    </message>
    <message>
        <source>校准中，请勿重复触发校准！</source>
        <translation>Calibrage en cours, ne le relancez pas !</translation>
    </message>
    <message>
        <source>未检测到节点连接，更新失败!</source>
        <translation>Aucun nœud connecté, échec de la mise à jour.</translation>
    </message>
    <message>
        <source>未检测到节点连接！</source>
        <translation>Aucun nœud connecté !</translation>
    </message>
    <message>
        <source>校准异常</source>
        <translation>Erreur de calibrage</translation>
    </message>
    <message>
        <source>同步姿态和校准信息失败</source>
        <translation>Échec de synchro. de la pose et du calibrage</translation>
    </message>
    <message>
        <source>保存设置失败，将自动重试：</source>
        <translation>Échec de l&apos;enregistrement des paramètres ; nouvel essai automatique :</translation>
    </message>
    <message>
        <source>最近的设置更改未能保存，已经丢失：</source>
        <translation>Les dernières modifications des paramètres n&apos;ont pas pu être enregistrées et sont perdues :</translation>
    </message>
    <message>
        <source>校准时接收器已断开连接，请重新连接接收器后再校准</source>
        <translation>Le récepteur a été déconnecté pendant l&apos;étalonnage ; reconnectez-le puis étalonnez à nouveau</translation>
    </message>
    <message>
        <source>文件是空的，不是 glTF/VRM 文件</source>
        <translation>Le fichier est vide : ce n&apos;est pas un fichier glTF/VRM</translation>
    </message>
    <message>
        <source>这不是 glTF/VRM 文件</source>
        <translation>Ce n&apos;est pas un fichier glTF/VRM</translation>
    </message>
    <message>
        <source>不导入 VRM 1.0 模型，请使用 VRM 0.x 模型</source>
        <translation>Les avatars VRM 1.0 ne sont pas importés ; utilisez un avatar VRM 0.x</translation>
    </message>
    <message>
        <source>接收器已断开，固件更新已中止，请重新插入接收器后再次更新</source>
        <translation>Récepteur perdu : la mise à jour du firmware s&apos;est arrêtée. Rebranchez le récepteur et relancez la mise à jour.</translation>
    </message>
    <message>
        <source>未连接节点数</source>
        <translation>Nœuds non connectés</translation>
    </message>
    <message>
        <source>建议查看右侧帮助链接了解具体原因</source>
        <translation>consultez l&apos;aide à droite pour en connaître la cause</translation>
    </message>
    <message>
        <source>校准时以下节点已断开连接，请检查节点后再校准</source>
        <translation>Ces nœuds ont été déconnectés pendant l&apos;étalonnage ; vérifiez-les puis étalonnez à nouveau</translation>
    </message>
    <message>
        <source>跟踪器没有应答，操作已放弃</source>
        <translation>Aucun tracker n&apos;a répondu ; l&apos;opération a été abandonnée</translation>
    </message>
    <message>
        <source>接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机</source>
        <translation>Le récepteur a été déconnecté, les trackers n&apos;ont pas pu redémarrer. Ces trackers ont le nouveau firmware ; éteignez-les puis rallumez-les</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，已移开并新建日志</source>
        <translation>Un fichier journal n&apos;était pas un fichier ordinaire ; il a été mis de côté et un nouveau journal a été commencé</translation>
    </message>
    <message>
        <source>日志文件不是普通文件，且无法移开，此日志不再写入</source>
        <translation>Un fichier journal n&apos;est pas un fichier ordinaire et n&apos;a pas pu être mis de côté ; ce journal n&apos;est pas écrit</translation>
    </message>
    <message>
        <source>无法打开链接，请在浏览器中打开此地址</source>
        <translation>Le lien n&apos;a pas pu être ouvert ; ouvrez cette adresse dans un navigateur</translation>
    </message>
</context>
<context>
    <name>sk</name>
    <message>
        <source>胸|腰 跟随头显</source>
        <translation>Poitrine|Taille suivent casque</translation>
    </message>
    <message>
        <source>脚踝高度</source>
        <translation>Hauteur cheville</translation>
    </message>
    <message>
        <source>胸骨长度</source>
        <translation>Longueur sternum</translation>
    </message>
    <message>
        <source>脚长</source>
        <translation>Longueur pied</translation>
    </message>
    <message>
        <source>盆骨高度</source>
        <translation>Hauteur bassin</translation>
    </message>
    <message>
        <source>双腿间距</source>
        <translation>Écart des jambes</translation>
    </message>
    <message>
        <source>下臂长度</source>
        <translation>Longueur avant-bras</translation>
    </message>
    <message>
        <source>下腿长度</source>
        <translation>Longueur mollet</translation>
    </message>
    <message>
        <source>头颈部高度</source>
        <translation>Hauteur tête-cou</translation>
    </message>
    <message>
        <source>身高缩放比例</source>
        <translation>Échelle de taille</translation>
    </message>
    <message>
        <source>肩膀宽度</source>
        <translation>Largeur épaules</translation>
    </message>
    <message>
        <source>脊柱长度</source>
        <translation>Longueur colonne</translation>
    </message>
    <message>
        <source>上臂长度</source>
        <translation>Longueur bras</translation>
    </message>
    <message>
        <source>上腿长度</source>
        <translation>Longueur cuisse</translation>
    </message>
    <message>
        <source>VR头显纵深</source>
        <translation>Profondeur casque VR</translation>
    </message>
    <message>
        <source>缩放后身高</source>
        <translation>Taille mise à l&apos;échelle</translation>
    </message>
    <message>
        <source>骨架原始身高</source>
        <translation>Taille d&apos;origine</translation>
    </message>
    <message>
        <source>骨骼原始节点高度(cm)</source>
        <translation>Hauteur d&apos;origine des nœuds (cm)</translation>
    </message>
    <message>
        <source>眼睛高度</source>
        <translation>Hauteur des yeux</translation>
    </message>
    <message>
        <source>肩膀高度</source>
        <translation>Hauteur épaules</translation>
    </message>
    <message>
        <source>鸠尾高度</source>
        <translation>Hauteur xiphoïde</translation>
    </message>
    <message>
        <source>胯部高度</source>
        <translation>Hauteur hanches</translation>
    </message>
    <message>
        <source>尾骨高度</source>
        <translation>Hauteur coccyx</translation>
    </message>
    <message>
        <source>膝盖高度</source>
        <translation>Hauteur genou</translation>
    </message>
    <message>
        <source>VR自动身高</source>
        <translation>Taille auto VR</translation>
    </message>
</context>
<context>
    <name>startup</name>
    <message>
        <source>此文件夹中的 Tarvix 已在运行（或正在退出）。
请使用已打开的窗口，或等它退出后再启动。
文件夹：%1</source>
        <translation>Tarvix est déjà en cours d&apos;exécution dans ce dossier (ou se ferme encore).
Utilisez sa fenêtre, ou relancez-le une fois qu&apos;il s&apos;est arrêté.
Dossier : %1</translation>
    </message>
</context>
</TS>
