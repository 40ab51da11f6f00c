; Included by the installer before it copies any file: Frontwise needs the Visual C++ runtime
; to start and Microsoft's ODBC driver to reach the practice server. Both are Microsoft's own
; installers, so they are checked for here and named, not bundled.
SetRegView 64

ReadRegDWORD $0 HKLM "SOFTWARE\Microsoft\VisualStudio\14.0\VC\Runtimes\x64" "Installed"
StrCmp $0 "1" frontwise_vc_ok
  MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION "Frontwise needs the Microsoft Visual C++ Redistributable (x64), which is not installed.$\r$\n$\r$\nGet it from https://aka.ms/vs/17/release/vc_redist.x64.exe and install it before starting Frontwise.$\r$\n$\r$\nOK carries on; Cancel stops here." IDOK frontwise_vc_ok
  Abort
frontwise_vc_ok:

ReadRegStr $0 HKLM "SOFTWARE\ODBC\ODBCINST.INI\ODBC Driver 18 for SQL Server" "Driver"
StrCmp $0 "" 0 frontwise_odbc_ok
  MessageBox MB_OK|MB_ICONINFORMATION "Microsoft ODBC Driver 18 for SQL Server is not installed. Frontwise needs it to read the practice database (the demo database and e-mail work without it).$\r$\n$\r$\nGet it from https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server"
frontwise_odbc_ok:

SetRegView lastused
