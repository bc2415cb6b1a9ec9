; The Windows installer: puts the Parlotta.vst3 bundle into the system VST3 folder (64-bit Common Files) and
; registers an uninstaller with Windows' list of installed programs.
; tools/package.sh builds it: makensis -DVERSION=X.Y.Z -DBUNDLE=DIR -DLICENSE=FILE -DOUTFILE=FILE parlotta.nsi
; Its pictures (Parlotta.ico, welcome.bmp) are beside this script, made by make-artwork.py.
; Silent with /S, for installing and for uninstalling. Uninstalling leaves the user's presets and settings
; (%APPDATA%\Quorvane) alone.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS all

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"

!define PRODUCT "Parlotta"
!define PUBLISHER "Quorvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane Parlotta"
!define BUNDLE_DIR "$COMMONFILES64\VST3\Parlotta.vst3"
!define UNINSTALLER "Uninstall Parlotta.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The uninstaller and the icon live here; the bundle itself goes to the VST3 folder, where hosts look.
InstallDir "$PROGRAMFILES64\Quorvane\Parlotta"
BrandingText "${PUBLISHER} ${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}, GNU General Public License version 3"

!define ICON "${__FILEDIR__}\Parlotta.ico"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}\welcome.bmp"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs the ${PRODUCT} ${VERSION} reverb plug-in (VST3, 64-bit) into$\r$\n$\r$\n${BUNDLE_DIR}$\r$\n$\r$\nwhere your music software finds it. Close your music software before you continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} is installed. Rescan plug-ins in your music software if it does not list ${PRODUCT}.$\r$\n$\r$\nThe manual opens from the ${PRODUCT} badge on the plug-in's panel."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; An older or equal version is replaced in place; a newer one only when the user agrees (never silently).
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    ${VersionCompare} "$0" "${VERSION}" $1
    ${If} $1 == 1
      MessageBox MB_YESNO|MB_ICONQUESTION "${PRODUCT} $0, a newer version, is installed. Replace it with ${VERSION}?" /SD IDNO IDYES +2
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Parlotta"
  SetShellVarContext all
  ; The whole bundle is replaced, so no file of an earlier version lingers in it.
  RMDir /r "${BUNDLE_DIR}"
  SetOutPath "${BUNDLE_DIR}"
  File /r "${BUNDLE}\*"

  SetOutPath "$INSTDIR"
  File "/oname=Parlotta.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Parlotta.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${BUNDLE_DIR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://www.quorvane.example"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "${BUNDLE_DIR}" "/S=0K" $0 $1 $2
  ${GetSize} "$INSTDIR" "/S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  ; Only what the installer put there: the bundle, the uninstaller, the icon and the entry.
  RMDir /r "${BUNDLE_DIR}"
  Delete "$INSTDIR\${UNINSTALLER}"
  Delete "$INSTDIR\Parlotta.ico"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\Quorvane"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
