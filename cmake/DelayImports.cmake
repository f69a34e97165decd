# Delay-loaded system DLLs.
#
# A DLL in a program's import table is loaded before the program's first
# instruction runs, and unless it is one of the system's KnownDLLs the loader
# looks for it in the program's own folder first. A product's folder is no
# safe place to look, so every DLL but kernel32 and the KnownDLLs is
# delay-loaded instead: it is loaded at the first call of one of its
# functions, after the program's entry has restricted the DLL search to the
# system directory.

# add_delay_import(<target> <dll> <function>@<argument bytes>...)
# Makes the import library <target> that delay-loads <dll> for the functions
# listed. The argument bytes spell the i686 stdcall names; the x86_64 names
# have none.
function(add_delay_import target dll)
  set(def "LIBRARY ${dll}\nEXPORTS\n")
  set(kill_at "")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The DLL exports the i686 names without their argument bytes.
    set(kill_at --kill-at)
  endif()
  foreach(function IN LISTS ARGN)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      string(REGEX REPLACE "@[0-9]+$" "" function "${function}")
    endif()
    string(APPEND def "${function}\n")
  endforeach()
  set(dir ${CMAKE_BINARY_DIR}/delay-imports)
  file(CONFIGURE OUTPUT ${dir}/${target}.def CONTENT "${def}")
  set(library ${dir}/lib${target}.a)
  # dlltool names the library's symbols after the path it writes to: a name
  # without folders keeps the build tree out of the program.
  add_custom_command(OUTPUT ${library}
    COMMAND ${CMAKE_DLLTOOL} ${kill_at} --input-def ${target}.def --output-delaylib lib${target}.a
    WORKING_DIRECTORY ${dir}
    DEPENDS ${dir}/${target}.def
    VERBATIM)
  add_custom_target(${target}_build DEPENDS ${library})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${library})
  add_dependencies(${target} ${target}_build)
endfunction()

add_delay_import(comctl32_delayed comctl32.dll InitCommonControlsEx@4)
# What a screen reader reads of the windows (platform/ui/Accessible.cpp).
add_delay_import(oleacc_delayed oleacc.dll CreateStdAccessibleObject@16 LresultFromObject@12
  AccessibleObjectFromWindow@16)
add_delay_import(ole32_delayed ole32.dll CoInitializeEx@8)
add_delay_import(oleaut32_delayed oleaut32.dll SysAllocStringLen@8)
