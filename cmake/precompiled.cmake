# Precompiled headers: the standard library's (and Qt's, for the windows) make up most of what
# each file parses. Targets compiled with the same flags share one: the first target of a group
# precompiles it, the others reuse it (GCC refuses a header built with other flags, and -Werror
# turns that into an error, so a wrong grouping cannot pass unnoticed). Off under a compiler
# launcher such as ccache, which caches whole files better without it.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_quarnel_pch_default OFF)
else()
  set(_quarnel_pch_default ON)
endif()
option(QUARNEL_PCH "Precompile the standard library's (and Qt's) headers" ${_quarnel_pch_default})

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
