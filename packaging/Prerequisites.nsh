; The installer's prerequisite checks, run first thing in .onInit (see cmake/Packaging.cmake):
; before an older Frontwise is removed and before the install folder is made, so a Cancel here
; leaves the machine as it was. Frontwise needs Microsoft's ODBC driver to reach the practice
; server and, built with Visual C++, the Visual C++ runtime. Both are Microsoft's own installers,
; so they are checked for here and named, not bundled. A silent install (/S) carries on.
!macro FrontwisePrerequisites
  SetRegView 64

!ifdef FRONTWISE_NEEDS_VC_RUNTIME
  ReadRegDWORD $0 HKLM "SOFTWARE\Microsoft\VisualStudio\14.0\VC\Runtimes\x64" "Installed"
  StrCmp $0 "1" frontwise_vc_ok
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "Frontwise needs the Microsoft Visual C++ Redistributable (x64), which is not installed.$\r$\n$\r$\nGet it from https://aka.ms/vs/17/release/vc_redist.x64.exe and install it before starting Frontwise.$\r$\n$\r$\nOK carries on; Cancel stops here, and nothing is changed." /SD IDOK IDOK frontwise_vc_ok
    SetRegView lastused
    Abort
  frontwise_vc_ok:
!endif

  ReadRegStr $0 HKLM "SOFTWARE\ODBC\ODBCINST.INI\ODBC Driver 18 for SQL Server" "Driver"
  StrCmp $0 "" 0 frontwise_odbc_ok
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Microsoft ODBC Driver 18 for SQL Server is not installed. Frontwise needs it to read the practice database (the demo database and e-mail work without it).$\r$\n$\r$\nGet it from https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server$\r$\n$\r$\nOK carries on; Cancel stops here, and nothing is changed." /SD IDOK IDOK frontwise_odbc_ok
    SetRegView lastused
    Abort
  frontwise_odbc_ok:

  SetRegView lastused
!macroend
