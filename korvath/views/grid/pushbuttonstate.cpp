/*
 * Turns mouse and Space input into a pressed look and a click answer; both share the pressed flag,
 * and only the mouse captures.
 */
#include "pushbuttonstate.h"

void CPushButtonState::MouseDown() {
    m_pressed = m_captured = true;
}

bool CPushButtonState::MouseMove(bool inside) {
    if (!m_captured || m_pressed == inside)
        return false;
    m_pressed = inside;
    return true;
}

bool CPushButtonState::MouseUp(bool inside) {
    // Read before the next line clears both flags.
    const bool click = m_captured && m_pressed && inside;
    m_pressed = m_captured = false;
    return click;
}

void CPushButtonState::SpaceDown() {
    m_pressed = true;
}

bool CPushButtonState::SpaceUp() {
    const bool click = m_pressed;
    m_pressed = false;
    return click;
}
