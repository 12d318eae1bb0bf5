; The Windows setup program, built by scripts/build-windows-installer with
; makensis -NOCD in a folder that holds files.nsh (the zip's files, made from
; its stage folder) and plenvix.ico. Defines: VERSION, OUTFILE.
;
; Per-machine into Program Files when run with administrator rights,
; otherwise for the current user (MultiUser.nsh; /AllUsers or /CurrentUser
; choose). /S installs and uninstalls silently. The uninstaller takes away
; what the setup made and nothing else: the keys it found already there stay,
; and so does a folder it did not create. Neither replaces nor removes the
; program while its window runs: they ask to close it first, and silently
; they end with status 2 and leave everything as it was.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define NAME "Plenvix Converter"
!define PUBLISHER "Quorz"
!define WINDOW_EXE "plenvix-converter.exe"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\PlenvixConverter"
!define PROGID "PlenvixConverter.NmeaLog"
; The window holds a mutex of this name while it runs (one window per user
; session).
!define RUNNING_MUTEX "PlenvixConverter"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
; A second setup goes where the first one went, in its mode.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINST_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include files.nsh

Name "${NAME}"
OutFile "${OUTFILE}"
Icon plenvix.ico
UninstallIcon plenvix.ico
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 ProductName "${NAME}"
VIAddVersionKey /LANG=0 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=0 FileDescription "${NAME} Setup"
VIAddVersionKey /LANG=0 FileVersion "${VERSION}"
VIAddVersionKey /LANG=0 LegalCopyright "${PUBLISHER}"

!define MUI_ICON plenvix.ico
!define MUI_UNICON plenvix.ico
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${NAME}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartWindow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Files of a running program cannot be replaced or removed: until its
; window is closed, ask (Retry) or give up (Cancel, and always when silent).
!macro WaitForClosedWindow UN
Function ${UN}WaitForClosedWindow
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${IfThen} $0 = 0 ${|} ${Break} ${|}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${NAME} is running. Close its window, then choose Retry." /SD IDCANCEL IDRETRY again
    SetErrorLevel 2
    Quit
    again:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WaitForClosedWindow ""
!insertmacro WaitForClosedWindow "un."

Function .onInit
  ; MultiUser sets the mode's folder: one given with /D= goes first.
  StrCpy $0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
  Call WaitForClosedWindow
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  Call un.WaitForClosedWindow
FunctionEnd

; Where the window starts: the user's documents, where logs are more likely
; than in Program Files, so that its first file dialog opens there. A
; shortcut for every user names the folder by the variable that the shell
; expands for whoever starts it.
Function StartFolder
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $OUTDIR "%USERPROFILE%\Documents"
  ${Else}
    StrCpy $OUTDIR $DOCUMENTS
  ${EndIf}
FunctionEnd

Function StartWindow
  SetShellVarContext current
  SetOutPath $DOCUMENTS
  Exec '"$INSTDIR\${WINDOW_EXE}"'
FunctionEnd

; KEY is noted as made by the setup when it is not there yet; a key noted
; once stays noted, so that a second setup over the first keeps the note.
!macro NoteIfMissing KEY
  ClearErrors
  EnumRegKey $0 SHCTX "${KEY}" 0
  ${If} ${Errors}
    WriteRegDWORD SHCTX "${UNINST_KEY}" "Made ${KEY}" 1
  ${EndIf}
!macroend

!macro RemoveIfMade KEY
  ReadRegDWORD $0 SHCTX "${UNINST_KEY}" "Made ${KEY}"
  ${If} $0 = 1
    ; Only while empty: what another program added since stays.
    DeleteRegKey /ifempty SHCTX "${KEY}"
  ${EndIf}
!macroend

; The window in the extension's "Open with" list.
!macro OpenWith EXT
  !insertmacro NoteIfMissing "Software\Classes\${EXT}"
  !insertmacro NoteIfMissing "Software\Classes\${EXT}\OpenWithProgids"
  WriteRegNone SHCTX "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
!macroend

; The window as the extension's default, unless another program has it
; (for this user or for the machine).
!macro DefaultIfFree EXT
  ReadRegStr $0 HKCR "${EXT}" ""
  ${If} $0 == ""
  ${OrIf} $0 == "${PROGID}"
    WriteRegStr SHCTX "Software\Classes\${EXT}" "" "${PROGID}"
  ${EndIf}
!macroend

!macro UnOpenWith EXT
  DeleteRegValue SHCTX "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
  ReadRegStr $0 SHCTX "Software\Classes\${EXT}" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue SHCTX "Software\Classes\${EXT}" ""
  ${EndIf}
  !insertmacro RemoveIfMade "Software\Classes\${EXT}\OpenWithProgids"
  !insertmacro RemoveIfMade "Software\Classes\${EXT}"
!macroend

Section "-${NAME}"
  ; Before the first key is written, which makes the entry's parent.
  !insertmacro NoteIfMissing "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  ; The folders made on the way to $INSTDIR, deepest first.
  StrCpy $2 $INSTDIR
  StrCpy $3 0
  ${DoUntil} ${FileExists} "$2\*.*"
    WriteRegStr SHCTX "${UNINST_KEY}" "Made folder $3" $2
    IntOp $3 $3 + 1
    ${GetParent} $2 $2
  ${LoopUntil} $2 == ""
  !insertmacro PLENVIX_INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" $0
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${WINDOW_EXE},0"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1

  Call StartFolder
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${WINDOW_EXE}"
  SetOutPath "$INSTDIR"

  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "NMEA log"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${WINDOW_EXE},0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\${WINDOW_EXE}" "%1"'
  !insertmacro OpenWith .nmea
  !insertmacro OpenWith .nma
  !insertmacro OpenWith .log
  !insertmacro OpenWith .bin
  ; .log and .bin belong to other programs: only "Open with" for them.
  !insertmacro DefaultIfFree .nmea
  !insertmacro DefaultIfFree .nma
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
SectionEnd

; Off unless chosen: the Start menu has the program already. Noted, so that
; the uninstaller leaves a desktop shortcut of the same name that the user
; made.
Section /o "Desktop shortcut" DesktopShortcut
  Call StartFolder
  CreateShortcut "$DESKTOP\${NAME}.lnk" "$INSTDIR\${WINDOW_EXE}"
  SetOutPath "$INSTDIR"
  WriteRegDWORD SHCTX "${UNINST_KEY}" "Made desktop shortcut" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${DesktopShortcut} "A shortcut to ${NAME} on the desktop, beside the one in the Start menu."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  ReadRegDWORD $0 SHCTX "${UNINST_KEY}" "Made desktop shortcut"
  ${If} $0 = 1
    Delete "$DESKTOP\${NAME}.lnk"
  ${EndIf}

  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  !insertmacro UnOpenWith .nmea
  !insertmacro UnOpenWith .nma
  !insertmacro UnOpenWith .log
  !insertmacro UnOpenWith .bin
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  !insertmacro PLENVIX_UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: what the user put there stays.
  StrCpy $3 0
  ${Do}
    ReadRegStr $2 SHCTX "${UNINST_KEY}" "Made folder $3"
    ${IfThen} $2 == "" ${|} ${Break} ${|}
    RMDir $2
    IntOp $3 $3 + 1
  ${Loop}
  ReadRegDWORD $4 SHCTX "${UNINST_KEY}" "Made Software\Microsoft\Windows\CurrentVersion\Uninstall"
  DeleteRegKey SHCTX "${UNINST_KEY}"
  ${If} $4 = 1
    DeleteRegKey /ifempty SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  ${EndIf}
SectionEnd
