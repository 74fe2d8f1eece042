# SPDX-License-Identifier: MIT
# Strict Qt defines for every target that uses Qt: no keywords as macros, no implicit
# conversions between bytes and text or text and addresses, and no deprecated API.
function(brackenfold_qt_strict target)
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_WARN_DEPRECATED_UP_TO=0x060400)
endfunction()
