; The Windows installer: both programs with what they need under Program
; Files, a start menu entry for the setup tool, and an uninstaller that takes
; all of it away again. Built by scripts/package-windows.sh:
;   makensis -DVERSION=<version> -DSTAGE=<staged folder> -DOUTFILE=<installer> Plugdex.nsi
; A 64-bit installer for 64-bit programs (it also runs where Windows has no
; 32-bit part, as in a 64-bit-only Wine).
Target amd64-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

Name "Plugdex ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Plugdex"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Plugdex"
!define MUI_ICON "${STAGE}\..\plugdex.ico"
!define MUI_UNICON "${STAGE}\..\plugdex.ico"
; The mutex each of the two programs holds while it runs, in every session.
!define RUNNING_MARK "Global\Plugdex-running"

; The programs' licence, shown before anything is installed; the notices of
; the libraries they carry are installed beside them.
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Files in use cannot be replaced or removed whole: while Plugdex or pdInstall
; runs, the user is asked to close them; a silent run gives up (exit code 2).
!macro RefuseWhileRunning
  running:
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Plugdex or pdInstall is running. Close them, then choose Retry." /SD IDCANCEL IDRETRY running
    SetErrorLevel 2
    Abort
  ${EndIf}
!macroend

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Plugdex needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
  !insertmacro RefuseWhileRunning
FunctionEnd

Section "Plugdex"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; All users' start menu: the setup tool makes each user's own links. It
  ; starts in the user's Documents\Tektronix, whatever the link's folder.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\pdInstall.lnk" "$INSTDIR\pdInstall.exe" "" "$INSTDIR\pdInstall.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Plugdex"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Plugdex.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView 64
  !insertmacro RefuseWhileRunning
FunctionEnd

; The target of the shell link $0 in $1 ("" when it cannot be read), through
; the shell's own IShellLinkW and IPersistFile.
Function un.LinkTarget
  StrCpy $1 ""
  System::Call 'ole32::CoCreateInstance(g "{00021401-0000-0000-C000-000000000046}", p 0, i 1, g "{000214F9-0000-0000-C000-000000000046}", *p .r2) i .r3'
  ${If} $3 != 0
    Return
  ${EndIf}
  System::Call '$2->0(g "{0000010b-0000-0000-C000-000000000046}", *p .r4) i .r3'
  ${If} $3 == 0
    System::Call '$4->5(w r0, i 0) i .r3'
    ${If} $3 == 0
      System::Call '$2->3(w .r1, i ${NSIS_MAX_STRLEN}, p 0, i 4) i .r3'
    ${EndIf}
    System::Call '$4->2()'
  ${EndIf}
  System::Call '$2->2()'
FunctionEnd

; Removes the links in folder $5 that start this installation's viewer.
Function un.RemoveOurLinks
  FindFirst $6 $0 "$5\*.lnk"
  ${DoWhile} $0 != ""
    StrCpy $0 "$5\$0"
    Call un.LinkTarget
    ${If} $1 == "$INSTDIR\Plugdex.exe"
      Delete "$0"
    ${EndIf}
    FindNext $6 $0
  ${Loop}
  FindClose $6
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\pdInstall.lnk"

  ; What pdInstall made for the current user, but only what still starts this
  ; installation: another installation's association and links stay.
  ReadRegStr $0 HKCU "Software\Classes\Plugdex.1\shell\Open\command" ""
  ${If} $0 == '"$INSTDIR\Plugdex.exe" "%1"'
    MessageBox MB_YESNO|MB_ICONQUESTION \
      "Remove the .Tek file association and the Plugdex shortcuts pdInstall made for you?" /SD IDYES IDNO keep
    DeleteRegKey HKCU "Software\Classes\Plugdex.1"
    DeleteRegValue HKCU "Software\Classes\.Tek\OpenWithProgids" "Plugdex.1"
    DeleteRegKey /ifempty HKCU "Software\Classes\.Tek\OpenWithProgids"
    ReadRegStr $0 HKCU "Software\Classes\.Tek" ""
    ${If} $0 == "Plugdex.1"
      DeleteRegValue HKCU "Software\Classes\.Tek" ""
    ${EndIf}
    DeleteRegKey /ifempty HKCU "Software\Classes\.Tek"
    SetShellVarContext current
    StrCpy $5 "$DESKTOP"
    Call un.RemoveOurLinks
    ; The Programs folder, and the start menu itself where earlier versions put it.
    StrCpy $5 "$SMPROGRAMS\Tektronix"
    Call un.RemoveOurLinks
    RMDir "$5"
    StrCpy $5 "$STARTMENU\Tektronix"
    Call un.RemoveOurLinks
    RMDir "$5"
    SetShellVarContext all
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  keep:
  ${EndIf}

  ; Only what the installer put there; a catalog a user saved in this folder
  ; stays. A file that could not be removed keeps the uninstall entry, so
  ; the uninstaller can be run again.
  ClearErrors
  !include "${STAGE}\..\uninstall-files.nsh"
  Delete "$INSTDIR\Uninstall.exe"
  ${If} ${Errors}
    StrCpy $8 "left"
  ${EndIf}
  !include "${STAGE}\..\uninstall-folders.nsh"
  RMDir "$INSTDIR"
  ${If} $8 == "left"
    MessageBox MB_ICONEXCLAMATION "Some files of Plugdex could not be removed from $INSTDIR." /SD IDOK
    SetErrorLevel 1
  ${Else}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
