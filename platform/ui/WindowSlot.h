#pragma once

// Holder of a program-wide window (the old "global form instance"): created on first use,
// destroyed by unload(). At process end the holder deliberately leaves the window alone:
// destroying a widget from a static destructor, after the application object is gone (as when
// the display connection breaks and the platform calls exit()), crashes.
template <class Window> class WindowSlot
{
public:
    WindowSlot() = default;
    WindowSlot(const WindowSlot &) = delete;
    WindowSlot &operator=(const WindowSlot &) = delete;

    Window &get()
    {
        if (!m_window)
            m_window = new Window;
        return *m_window;
    }
    bool exists() const { return m_window != nullptr; }
    // Hands the window over to the caller (for a deferred deletion); the slot is empty after.
    Window *release()
    {
        Window *w = m_window;
        m_window = nullptr;
        return w;
    }
    void unload()
    {
        Window *w = m_window;
        m_window = nullptr;
        delete w;
    }

private:
    Window *m_window = nullptr;
};
