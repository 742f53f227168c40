// The main window's document windows: sub-windows of its MDI area that fill the area, are activated through the
// area's sub-window activation, and show their menus in the main window's menu bar while they are active.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QWidget;

namespace platform {

// A window that can live in the main window's MDI area as a document window.
class MdiDocument {
public:
    virtual ~MdiDocument() = default;
    // Runs each time the window becomes the active document window; not again when the whole program only
    // comes back to the front.
    virtual void Form_Activate() = 0;
    // The window's own menus; shown in the main window's menu bar, in place of the main window's menus, while
    // the window is the active document window. nullptr: the main window's menus stay.
    virtual QMenuBar* documentmenubar() { return nullptr; }
    // A key typed while this is the active document window but the focus is on the main window's background:
    // true when the window takes the keys typed then as its own, and the background leaves them alone. The
    // window accepts the event when it consumed the key.
    virtual bool Form_KeyPreview(QKeyEvent& event)
    {
        (void)event;
        return false;
    }
};

// Puts `form` into `area` as a document window: a hidden sub-window with the program's icon that fills the
// area. A form with a menu bar of its own gives it to the main window's menu bar (when the main window has one).
QMdiSubWindow* adddocument(QMdiArea* area, QWidget* form);

// The MDI frame of a document window; nullptr for a window that lives on its own.
QMdiSubWindow* documentframe(QWidget* form);
// Shows a window (not modal) with its frame; a document window that was hidden comes back maximised, filling
// the main window's inner area.
void showdocument(QWidget* form);
// Hides a window with its frame.
void hidedocument(QWidget* form);
// Brings a window to the front: a document window becomes the active sub-window of its area.
void bringdocumenttofront(QWidget* form);

// One per MDI area (made by the first adddocument): runs the active document's Form_Activate, swaps the menus,
// and keeps document windows that are not maximised filling the area when it is resized or they are restored.
class MdiDocuments : public QObject {
    Q_OBJECT
public:
    // The watcher of `area`, made now when it has none.
    static MdiDocuments& of(QMdiArea* area);

    // Follows a document window's frame (made by adddocument).
    void watch(QMdiSubWindow* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MdiDocuments(QMdiArea* area);
    void activated(QMdiSubWindow* frame);
    void hidden(QMdiSubWindow* frame);
    void showmenus(QMenuBar* document);
    void fit(QMdiSubWindow* frame) const;
    QMenuBar* mainbar() const;

    QMdiArea* area_;
    QPointer<QWidget> viewport_; // the area behind the document windows: the main window's inner area
    QList<QPointer<QMdiSubWindow>> frames_; // the document windows' frames
    QPointer<QMdiSubWindow> last_; // the document whose Form_Activate ran last
    bool documentshown_ = false; // the main bar shows a document's menus (and keeps its own in own_)
    // That document's menu bar, held as a plain object: it is compared with objects that may be half destroyed
    // (a bar's own last events come from its base destructor), which a pointer typed as a menu bar must not be.
    QPointer<QObject> shown_;
    QList<QPointer<QAction>> own_;
    QList<QPointer<QAction>> merged_;
};

} // namespace platform
