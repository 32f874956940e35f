; The Windows setup program for 솔가람, built by tools/package/make_installer.sh:
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSOURCE=build/setup
;            -DUNINSTALL_LIST=.../setup-uninstall.nsh
;            -DICON=.../tamsel_54.ico -DSIDE_BITMAP=.../installer-side.bmp
;            -DOUTFILE=... tools/package/windows/installer.nsi
;
; SOURCE is the folder `cmake --install` stages for the setup program (the
; Windows folder with the installed-copy marker), taken whole; UNINSTALL_LIST
; removes those files and folders again (both from make_installer.sh). The setup
; program installs it for everyone (Program Files, with administrator rights)
; or for the current user only (%LOCALAPPDATA%\Programs), as the person
; installing chooses; /S installs silently (for everyone when it may, else for
; the current user; /AllUsers or /CurrentUser choose). It adds a start-menu
; entry, a desktop shortcut unless it is unticked, and an uninstaller listed
; in the system's "Apps" list.
;
; Beside the program it puts tamsel_54.installed: with it the game writes its
; session logs to the player's own data folder (%APPDATA%\tamsel_54), never
; into the program's folder. The uninstaller removes the files it installed
; and leaves the logs where they are.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!ifndef VERSION | SOURCE | UNINSTALL_LIST | ICON | SIDE_BITMAP | OUTFILE
  !error "VERSION, SOURCE, UNINSTALL_LIST, ICON, SIDE_BITMAP and OUTFILE must be defined (see tools/package/make_installer.sh)"
!endif

!define APP_KEY "tamsel_54"
!define APP_NAME "솔가람"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_KEY}"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${APP_NAME} developers; font: NanumGothic, SIL Open Font License 1.1"

; ---- Per machine or per user --------------------------------------------------

; Asks for administrator rights when the account has them (and then offers
; both modes); otherwise installs for the current user.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP_NAME}"
; An earlier install's choice and folder are offered again.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh

; ---- Pages --------------------------------------------------------------------

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_BITMAP}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "$(InstallModeTop)"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "$(InstallModeAllUsers)"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "$(InstallModeCurrentUser)"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
; The stock Korean texts name the program with "(을)를", for any name; ours
; say "솔가람을".
!define MUI_PAGE_HEADER_SUBTEXT "$(DirectorySubtitle)"
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DirectoryTop)"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_SUBTEXT "$(InstallingSubtitle)"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tamsel_54.exe"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(UninstallTop)"
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_HEADER_SUBTEXT "$(UninstallingSubtitle)"
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one shown when the system's is neither. MUI's
; Korean file has no texts for the install-mode page: ours are given here,
; taken by the language file in place of the English fallback.
!define MULTIUSER_TEXT_INSTALLMODE_TITLE "사용자 선택"
!define MULTIUSER_TEXT_INSTALLMODE_SUBTITLE "${APP_NAME}을 누가 쓰게 할지 고르세요."
!define MULTIUSER_INNERTEXT_INSTALLMODE_TOP "$(InstallModeTop)"
!define MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS "$(InstallModeAllUsers)"
!define MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER "$(InstallModeCurrentUser)"
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "English"

; ---- Texts of our own -----------------------------------------------------------

LangString WelcomeText ${LANG_KOREAN} "약속한 때를 기억했다가 알림을 누르는 연습을 하는 게임, 솔가람을 이 컴퓨터에 설치합니다.$\r$\n$\r$\n설치가 끝나면 시작 메뉴와 바탕 화면의 '솔가람'을 눌러 시작할 수 있습니다. 게임 기록은 사용하는 사람마다 따로 남고, 프로그램을 지워도 지워지지 않습니다.$\r$\n$\r$\n$_CLICK"
LangString WelcomeText ${LANG_ENGLISH} "This installs 솔가람, a game for practising remembering to press the reminder button at the promised moment.$\r$\n$\r$\nWhen it is done, start it from '솔가람' in the Start menu or on the desktop. Each person's game records are kept in their own folder and stay when the program is removed.$\r$\n$\r$\n$_CLICK"

LangString InstallModeTop ${LANG_KOREAN} "이 컴퓨터를 쓰는 모든 사람이 쓸 수 있게 설치할지(관리자 권한이 필요합니다), 지금 사용자만 쓰도록 설치할지 고르세요. $_CLICK"
LangString InstallModeTop ${LANG_ENGLISH} "Install for everyone who uses this computer (needs administrator rights), or only for the current user? $_CLICK"
LangString InstallModeAllUsers ${LANG_KOREAN} "이 컴퓨터의 모든 사용자"
LangString InstallModeAllUsers ${LANG_ENGLISH} "Everyone who uses this computer"
LangString InstallModeCurrentUser ${LANG_KOREAN} "지금 사용자만"
LangString InstallModeCurrentUser ${LANG_ENGLISH} "Only me"

; Component names short enough to be read whole in the page's list; the
; description beside it says the rest.
LangString SecGameName ${LANG_KOREAN} "솔가람 게임"
LangString SecGameName ${LANG_ENGLISH} "솔가람 game"
LangString SecDesktopName ${LANG_KOREAN} "바탕 화면 바로 가기"
LangString SecDesktopName ${LANG_ENGLISH} "Desktop shortcut"
LangString SecGameText ${LANG_KOREAN} "게임과 시작 메뉴의 '솔가람', '솔가람 기록 보기'(보호자용 기록), 글꼴, 안내문(README.txt), 참고 연구 안내(RESEARCH_BASIS.md)와 라이선스"
LangString SecGameText ${LANG_ENGLISH} "The game and its Start menu entries '솔가람' and '솔가람 기록 보기' (the records, for caregivers), its font, the notes (README.txt), the research notes (RESEARCH_BASIS.md) and the licences"
LangString SecDesktopText ${LANG_KOREAN} "바탕 화면에 '솔가람' 아이콘을 둡니다."
LangString SecDesktopText ${LANG_ENGLISH} "Puts a '솔가람' icon on the desktop."

LangString DirectorySubtitle ${LANG_KOREAN} "${APP_NAME}을 설치할 폴더를 고르세요."
LangString DirectorySubtitle ${LANG_ENGLISH} "Choose the folder in which to install ${APP_NAME}."
LangString DirectoryTop ${LANG_KOREAN} "${APP_NAME}을 아래 폴더에 설치합니다. 다른 폴더에 설치하려면 '찾아보기'를 눌러 고르세요. $_CLICK"
LangString DirectoryTop ${LANG_ENGLISH} "Setup will install ${APP_NAME} in the following folder. To install in a different folder, click Browse and select another folder. $_CLICK"
LangString InstallingSubtitle ${LANG_KOREAN} "${APP_NAME}을 설치하는 동안 잠시 기다려 주세요."
LangString InstallingSubtitle ${LANG_ENGLISH} "Please wait while ${APP_NAME} is being installed."
LangString UninstallTop ${LANG_KOREAN} "이 컴퓨터에서 ${APP_NAME}을 지웁니다. 게임 기록은 남습니다. $_CLICK"
LangString UninstallTop ${LANG_ENGLISH} "${APP_NAME} will be removed from this computer. The game records stay. $_CLICK"
LangString UninstallingSubtitle ${LANG_KOREAN} "${APP_NAME}을 지우는 동안 잠시 기다려 주세요."
LangString UninstallingSubtitle ${LANG_ENGLISH} "Please wait while ${APP_NAME} is being removed."

; ---- Sections -----------------------------------------------------------------

Section "!$(SecGameName)" SecGame
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; With the installed-copy marker, tamsel_54.installed: logs go to the
  ; player's own data folder.
  File /r "${SOURCE}\*"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The start menu entry sits at the top of the programs list, by its name.
  CreateShortCut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\tamsel_54.exe" "" "$INSTDIR\tamsel_54.exe" 0
  ; Beside it, for the caregiver: the progress report, opened in the browser.
  CreateShortCut "$SMPROGRAMS\${APP_NAME} 기록 보기.lnk" "$INSTDIR\tamsel_54.exe" "--report" "$INSTDIR\tamsel_54.exe" 0

  ; The system's "Apps" list.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tamsel_54.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${APP_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "$(SecDesktopName)" SecDesktop
  CreateShortCut "$DESKTOP\${APP_NAME}.lnk" "$INSTDIR\tamsel_54.exe" "" "$INSTDIR\tamsel_54.exe" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecGame} "$(SecGameText)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "$(SecDesktopText)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

; ---- Uninstaller ----------------------------------------------------------------

; Removes what the setup program put there, file by file: anything else in
; the folder (a player's own font, logs of a copy without the marker) stays,
; and so does the folder then.
Section "Uninstall"
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$SMPROGRAMS\${APP_NAME} 기록 보기.lnk"
  Delete "$DESKTOP\${APP_NAME}.lnk"
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd
