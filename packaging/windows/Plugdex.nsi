; The Windows installer: both programs with what they need under Program
; Files, a start menu entry for the setup tool, and an uninstaller that takes
; all of it away again. Built by scripts/package-windows.sh:
;   makensis -DVERSION=<version> -DSTAGE=<staged folder> -DOUTFILE=<installer> Plugdex.nsi
; A 64-bit installer for 64-bit programs (it also runs where Windows has no
; 32-bit part, as in a 64-bit-only Wine).
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

Name "Plugdex ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Plugdex"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Plugdex"
!define MUI_ICON "${STAGE}\..\plugdex.ico"
!define MUI_UNICON "${STAGE}\..\plugdex.ico"

; The programs' licence, shown before anything is installed; the notices of
; the libraries they carry are installed beside them.
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Plugdex needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Section "Plugdex"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; All users' start menu: the setup tool makes each user's own links.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\pdInstall.lnk" "$INSTDIR\pdInstall.exe" "" "$INSTDIR\Plugdex.exe" 0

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
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\pdInstall.lnk"
  ; Only what the installer put there; a catalog a user saved in this folder stays.
  !include "${STAGE}\..\uninstall-files.nsh"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
