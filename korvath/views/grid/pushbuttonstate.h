#pragma once
// The press state of a push button drawn inside a window of ours (the header button cells, the
// pane close button): pressed while the mouse button is held over it, captured from button-down to
// button-up, and whether a release or a Space key-up is a click. Windowless; the window that draws
// the button owns one and redraws when an operation answers that the look changed. UI thread only.

class CPushButtonState {
public:
    bool IsPressed() const { return m_pressed; }
    bool IsCaptured() const { return m_captured; }

    // A mouse button went down on the button: pressed and captured.
    void MouseDown();
    // The mouse moved while captured: pressed is whether it is inside. True when the look changed.
    bool MouseMove(bool inside);
    // A mouse button went up: a click when it was captured and pressed and is inside; the state is
    // cleared either way.
    bool MouseUp(bool inside);
    // The Space key went down: pressed.
    void SpaceDown();
    // The Space key went up: a click when it was pressed; the pressed state is cleared.
    bool SpaceUp();

private:
    bool m_pressed = false;
    bool m_captured = false;
};
