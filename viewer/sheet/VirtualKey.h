// Key codes of the price list keys: the virtual-key code of a key press, as
// the price list's key handler takes it. One place for every code the viewer
// names.
#pragma once

#include <Qt>

namespace vk {

inline constexpr int Return = 13; // both Enter keys
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;

// The virtual-key code of a Qt key: Return, Insert and Delete as above,
// letters and digits their upper-case character, the common navigation keys
// their usual code, anything else 0. Modifiers play no part.
constexpr int Of(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Return;
    case Qt::Key_Insert: return Insert;
    case Qt::Key_Delete: return Delete;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: break;
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // Qt's codes for these are their ASCII characters
    return 0;
}

// True for the keys the price list acts on.
constexpr bool IsPriceListKey(int code)
{
    return code == Return || code == Insert || code == Delete;
}

} // namespace vk
