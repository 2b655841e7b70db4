# Precompiled headers: the Qt, standard and gtest headers most files include,
# parsed once per build instead of once per file (a file on Qt Widgets spends
# most of its compile time in them). Three sets; the first target given a
# set builds it, and the later ones reuse that build. GCC takes a
# precompiled header only where every macro defined when it was built is
# defined the same way (-Winvalid-pch says so, an error with warnings as
# errors), so each set's first target is the one with the fewest:
#   core     Qt Core and the standard library   first: velanto_port
#   widgets  core, and Qt Gui and Widgets       first: velanto_platform
#   tests    widgets, and gtest                 first: velanto_test_main
# Headers of Qt Test stay out: Qt defines QT_TESTCASE_BUILDDIR per folder.
# A file must still include what it uses; scripts/check-tidy.sh compiles the
# program's files without these headers, so a missing include shows there.
# Off by default under ccache: a precompiled header is built anew in each
# build folder, so the files compiled with it would not hit a cache shared
# between folders.
include_guard(GLOBAL)

if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(velanto_pch_default OFF)
else()
  set(velanto_pch_default ON)
endif()
option(VELANTO_PRECOMPILED_HEADERS "Precompile the Qt and gtest headers most files include"
       ${velanto_pch_default})

set(VELANTO_PCH_core
  <QByteArray> <QDir> <QFile> <QFileInfo> <QObject> <QString> <QStringList> <QTimer>
  <algorithm> <array> <chrono> <cstdint> <functional> <memory> <optional> <string> <vector>)
set(VELANTO_PCH_widgets ${VELANTO_PCH_core}
  <QApplication> <QColor> <QImage> <QLabel> <QMouseEvent> <QPainter> <QPushButton> <QWidget>)
set(VELANTO_PCH_tests ${VELANTO_PCH_widgets} <QTemporaryDir> <gtest/gtest.h>)

# velanto_precompiled_headers(<target> core|widgets|tests)
function(velanto_precompiled_headers target set)
  if(NOT VELANTO_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(first GLOBAL PROPERTY VELANTO_PCH_FIRST_${set})
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${VELANTO_PCH_${set}})
    set_property(GLOBAL PROPERTY VELANTO_PCH_FIRST_${set} ${target})
  endif()
endfunction()
