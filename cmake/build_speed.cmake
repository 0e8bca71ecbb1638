# Two ways to spend less time compiling, both on by default and both off under a compiler launcher
# such as ccache, which caches whole files better without them.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_quarnel_speed_default OFF)
else()
  set(_quarnel_speed_default ON)
endif()

# Batches: every library's and program's files compiled eight at a time, so that the templates and
# inline code they share are generated once per batch instead of once per file. The files of a batch
# share one anonymous namespace, so file-local names are kept unique within a folder and a target:
# no file may see, or overload, another file's helpers (scripts/check-local-names checks it).
option(QUARNEL_UNITY "Compile each library's and program's files in batches" ${_quarnel_speed_default})
if(QUARNEL_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# Precompiled headers: the standard library's (and Qt's, for the windows) make up most of what
# each file parses. Targets compiled with the same flags share one: the first target of a group
# precompiles it, the others reuse it (GCC refuses a header built with other flags, and -Werror
# turns that into an error, so a wrong grouping cannot pass unnoticed).
option(QUARNEL_PCH "Precompile the standard library's (and Qt's) headers" ${_quarnel_speed_default})

set(QUARNEL_STD_HEADERS <algorithm> <array> <cstdint> <cstdio> <cstring> <filesystem> <functional> <memory>
                        <optional> <span> <string> <string_view> <vector>)
set(QUARNEL_QT_HEADERS ${QUARNEL_STD_HEADERS} <QApplication> <QKeyEvent> <QLabel> <QListWidget>
                       <QPlainTextEdit> <QPushButton> <QString> <QTimer> <QWidget>)

# quarn_precompile(target group headers...): `target` uses its group's precompiled header,
# made of `headers` by the group's first target.
function(quarn_precompile target group)
  if(NOT QUARNEL_PCH)
    return()
  endif()
  get_property(_owner GLOBAL PROPERTY QUARNEL_PCH_OWNER_${group})
  if(_owner)
    target_precompile_headers(${target} REUSE_FROM ${_owner})
  else()
    set_property(GLOBAL PROPERTY QUARNEL_PCH_OWNER_${group} ${target})
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
