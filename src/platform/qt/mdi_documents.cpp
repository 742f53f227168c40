// Document windows in the main window's MDI area: their frames, activation and menus.
#include "platform/qt/mdi_documents.h"

#include <QAction>
#include <QActionEvent>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "platform/qt/program_icon.h"

namespace platform {

namespace {

constexpr Qt::WindowStates kSized = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

MdiDocument* documentof(QMdiSubWindow* frame) { return frame ? dynamic_cast<MdiDocument*>(frame->widget()) : nullptr; }

} // namespace

QMdiSubWindow* adddocument(QMdiArea* area, QWidget* form)
{
    // Hidden before the area takes it: a document is neither shown nor activated until it is used.
    auto* frame = new QMdiSubWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWidget(form);
    frame->setWindowIcon(programicon());
    frame->hide();
    area->addSubWindow(frame);
    frame->setGeometry(area->viewport()->rect());
    MdiDocuments& documents = MdiDocuments::of(area);
    documents.watch(frame);
    return frame;
}

QMdiSubWindow* documentframe(QWidget* form)
{
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

void showdocument(QWidget* form)
{
    if (!form)
        return;
    // The frame first: a frame shows itself in its normal state when its window is shown inside it.
    QMdiSubWindow* frame = documentframe(form);
    if (frame && !frame->isVisible()) {
        // The area may have changed size while the window was hidden.
        if (QMdiArea* area = frame->mdiArea())
            frame->setGeometry(area->viewport()->rect());
        frame->showMaximized();
    }
    form->show();
}

void hidedocument(QWidget* form)
{
    if (!form)
        return;
    if (QMdiSubWindow* frame = documentframe(form))
        frame->hide();
    form->hide();
}

void bringdocumenttofront(QWidget* form)
{
    if (!form)
        return;
    QMdiSubWindow* frame = documentframe(form);
    if (!frame) {
        form->raise();
        form->activateWindow();
        return;
    }
    frame->raise();
    if (QMdiArea* area = frame->mdiArea(); area && frame->isVisible())
        area->setActiveSubWindow(frame);
}

MdiDocuments& MdiDocuments::of(QMdiArea* area)
{
    if (auto* existing = area->findChild<MdiDocuments*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new MdiDocuments(area);
}

MdiDocuments::MdiDocuments(QMdiArea* area)
    : QObject(area)
    , area_(area)
    , viewport_(area->viewport())
{
    viewport_->installEventFilter(this);
    connect(area_, &QMdiArea::subWindowActivated, this, &MdiDocuments::activated);
    // A maximised document has no title bar of its own: its buttons join the main window's menu bar, so the
    // document is exactly as large as the inner area that its layout reads.
    if (mainbar())
        area_->window()->setAttribute(Qt::WA_CanHostQMdiSubWindowTitleBar);
}

// The handlers below may run while the area is being taken down (its sub-windows go before it): they call
// no QMdiArea function, only the widgets kept here.

void MdiDocuments::watch(QMdiSubWindow* frame)
{
    frames_.removeAll(QPointer<QMdiSubWindow>());
    frames_.append(frame);
    frame->installEventFilter(this);
    // A document restored from maximised fills the area with its frame, as it did when it was first shown.
    connect(
        frame, &QMdiSubWindow::windowStateChanged, this, [this, frame](Qt::WindowStates before, Qt::WindowStates now) {
            if ((before & kSized) && !(now & kSized))
                fit(frame);
        });
    MdiDocument* document = documentof(frame);
    QMenuBar* bar = document ? document->documentmenubar() : nullptr;
    if (bar && mainbar())
        bar->hide();
}

void MdiDocuments::activated(QMdiSubWindow* frame)
{
    if (!frame) {
        // The program itself lost the focus (a dialog, another program): the document shown stays active.
        if (last_ && last_->isVisible())
            return;
        last_ = nullptr;
        showmenus(nullptr);
        return;
    }
    MdiDocument* document = documentof(frame);
    showmenus(document ? document->documentmenubar() : nullptr);
    if (frame == last_)
        return;
    last_ = frame;
    if (document)
        document->Form_Activate();
}

void MdiDocuments::hidden(QMdiSubWindow* frame)
{
    // The area activates nothing when its active window is hidden: the main window's menus come back, and the
    // document window shown most recently, if any, becomes the active one.
    last_ = nullptr;
    showmenus(nullptr);
    const QList<QMdiSubWindow*> order = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (*it != frame && (*it)->isVisible()) {
            area_->setActiveSubWindow(*it);
            return;
        }
    area_->setActiveSubWindow(nullptr);
}

QMenuBar* MdiDocuments::mainbar() const
{
    auto* main = qobject_cast<QMainWindow*>(area_->window());
    return main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
}

void MdiDocuments::showmenus(QMenuBar* document)
{
    QMenuBar* main = mainbar();
    if (!main || (documentshown_ && shown_ && shown_.data() == document) || (!documentshown_ && !document))
        return;
    if (documentshown_) {
        if (shown_)
            shown_->removeEventFilter(this);
        for (const QPointer<QAction>& action : merged_)
            if (action)
                main->removeAction(action);
        merged_.clear();
    } else {
        own_.clear();
        for (QAction* action : main->actions()) {
            own_.append(action);
            main->removeAction(action);
        }
    }
    shown_ = document;
    documentshown_ = document != nullptr;
    if (!document) {
        for (const QPointer<QAction>& action : own_)
            if (action)
                main->addAction(action);
        own_.clear();
        return;
    }
    for (QAction* action : document->actions()) {
        merged_.append(action);
        main->addAction(action);
    }
    // Menus that the document adds or removes later follow it into the main bar.
    document->installEventFilter(this);
}

void MdiDocuments::fit(QMdiSubWindow* frame) const
{
    if (frame && viewport_ && !(frame->windowState() & kSized))
        frame->setGeometry(viewport_->rect());
}

bool MdiDocuments::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport_ && event->type() == QEvent::Resize) {
        for (const QPointer<QMdiSubWindow>& frame : frames_)
            if (frame && frame->isVisible())
                fit(frame);
    } else if (event->type() == QEvent::Hide && watched == last_) {
        // A frame also hides for a moment while it changes state: whether it was put away shows once the call
        // that hid it has returned (and it is hidden itself, not with the whole main window).
        QMetaObject::invokeMethod(
            this,
            [this, frame = last_] {
                if (frame && frame == last_ && frame->isHidden())
                    hidden(frame);
            },
            Qt::QueuedConnection);
    } else if (documentshown_ && watched == shown_.data()
        && (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)) {
        QMenuBar* main = mainbar();
        auto* change = static_cast<QActionEvent*>(event);
        if (main && event->type() == QEvent::ActionRemoved) {
            main->removeAction(change->action());
            merged_.removeAll(change->action());
        } else if (main) {
            QAction* before = change->before();
            if (before && merged_.contains(before))
                main->insertAction(before, change->action());
            else
                main->addAction(change->action());
            merged_.append(change->action());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
