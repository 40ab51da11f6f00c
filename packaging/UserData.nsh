; What the uninstaller does with the user's own data (see cmake/Packaging.cmake): the settings
; (%APPDATA%\Frontwise), the code memory and the local copy (%LOCALAPPDATA%\Frontwise) and the
; saved passwords (Windows' credential store, filed under "Frontwise/"). An upgrade runs the older
; version's uninstaller silently, so they are kept unless the user asks: the uninstaller asks
; (No by default), and a silent one removes them only when given /REMOVEDATA.
!include FileFunc.nsh
!include LogicLib.nsh

!macro FrontwiseRemoveUserData
  ClearErrors
  ${GetOptions} $CMDLINE "/REMOVEDATA" $R0
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Also remove your Frontwise settings, saved passwords, code memory and local copy of the look-up data?$\r$\n$\r$\nNo keeps them for a later installation." /SD IDNO IDYES frontwise_remove_data
    Goto frontwise_keep_data
  ${EndIf}
  frontwise_remove_data:
    ; The user's own folders, whichever shell context (all users, for shortcuts) is in use.
    ReadEnvStr $R1 APPDATA
    ReadEnvStr $R2 LOCALAPPDATA
    ${If} $R1 != ""
      RMDir /r "$R1\Frontwise"
    ${EndIf}
    ${If} $R2 != ""
      RMDir /r "$R2\Frontwise"
    ${EndIf}
    ; Every credential the program saved: enumerate "Frontwise/*" and delete each.
    System::Call 'advapi32::CredEnumerateW(w "Frontwise/*", i 0, *i .r1, *p .r2) i .r0'
    ${If} $0 <> 0
      StrCpy $3 0
      ${DoWhile} $3 < $1
        IntPtrOp $4 $3 * 8
        IntPtrOp $4 $2 + $4
        System::Call '*$4(p .r5)'
        System::Call '*$5(i, i, w .r6)'
        System::Call 'advapi32::CredDeleteW(w r6, i 1, i 0)'
        IntOp $3 $3 + 1
      ${Loop}
      System::Call 'advapi32::CredFree(p r2)'
    ${EndIf}
  frontwise_keep_data:
!macroend
