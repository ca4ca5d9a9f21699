@echo off
rem The suite's launcher on Windows.
rem   run.cmd            lists the programs
rem   run.cmd --help     how to use it, and the list
rem   run.cmd NAME       runs the program NAME in the current directory
rem In the unpacked package the programs are in bin\ beside this file; in a
rem source tree NAME is built first, with CMake and MinGW-w64 (preset mingw).
rem The console is switched to code page 936 (GBK) for the run, so that the
rem Chinese text shows, and back to the code page it had.
setlocal EnableExtensions
set "top=%~dp0"
if "%~1"=="" goto list
if /i "%~1"=="--help" goto help
if /i "%~1"=="-h" goto help
if not "%~2"=="" goto usage
set "name=%~1"
set "found="
for /f "usebackq eol=# tokens=1" %%p in ("%top%programs") do if "%%p"=="%name%" set "found=1"
if not defined found (
  echo no program named '%name%' 1>&2
  goto usage
)

set "exe=%top%bin\%name%.exe"
if not exist "%exe%" (
  set "exe=%top%build-mingw\bin\%name%.exe"
  pushd "%top%"
  if not exist "build-mingw\CMakeCache.txt" (
    echo configuring the build in build-mingw ... 1>&2
    cmake --preset mingw >nul || (popd & exit /b 1)
  )
  cmake --build --preset mingw --target %name% >nul || (popd & exit /b 1)
  popd
)

set "oldcp="
for /f "tokens=2 delims=:." %%c in ('chcp') do set /a oldcp=%%c
chcp 936 >nul
"%exe%"
set "status=%errorlevel%"
if defined oldcp chcp %oldcp% >nul
exit /b %status%

:list
echo The programs of the suite (run one with run.cmd NAME):
echo.
call :programs
exit /b 0

:help
echo usage: run.cmd NAME     runs the program NAME here
echo        run.cmd          lists the programs
echo.
call :programs
exit /b 0

:usage
echo usage: run.cmd NAME     (run with no argument for the list) 1>&2
exit /b 2

:programs
for /f "usebackq eol=# tokens=1,3*" %%a in ("%top%programs") do call :row "%%a" "%%b" "%%c"
exit /b 0

:row
set "padded=%~1          "
set "summary=%~3"
if "%~2"=="zh" set "summary=%~3 (Chinese)"
echo %padded:~0,10% %summary%
exit /b 0
