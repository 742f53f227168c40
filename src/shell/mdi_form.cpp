// The main window: frame, menus and status bar, the start-up's window side, and the shut-down on closing.
#include "shell/mdi_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>

#include "app/app.h"
#include "platform/qt/help.h"
#include "platform/qt/window_registry.h"
#include "shell/logon_form.h"
#include "shell/version_form.h"

namespace {

// Window geometry is kept in twips: 15 to the pixel at 96 dots per inch.
constexpr float kTwipsPerPixel = 15;

// The logo shown when the picture file cannot be read.
QPixmap builtinlogo()
{
    QPixmap logo(480, 240);
    logo.fill(QColor(0, 0, 128));
    QPainter painter(&logo);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("ポルカナ"));
    return logo;
}

// Enables or disables the menu (or menu item) of that name below `root`.
void setmenuenabled(QObject* root, const char* name, bool enabled)
{
    if (!root)
        return;
    if (auto* menu = root->findChild<QMenu*>(name))
        menu->menuAction()->setEnabled(enabled);
    else if (auto* action = root->findChild<QAction*>(name))
        action->setEnabled(enabled);
}

} // namespace

MDIForm1::MDIForm1(App& app, QWidget* parent)
    : MDIForm1(app, programroutines(), parent)
{
}

MDIForm1::MDIForm1(App& app, shell::StartupRoutines routines, QWidget* parent)
    : QMainWindow(parent)
    , app_(app)
    , routines_(std::move(routines))
    , mdi_area_(new QMdiArea(this))
    , logo_(builtinlogo())
{
    setObjectName("MDIForm1");
    setWindowTitle(QStringLiteral("ポルカナ"));
    setCentralWidget(mdi_area_);
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    for (int i = 0; i < 10; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        bar->addPermanentWidget(panels_[i], i == 0 ? 1 : 0);
    }
    buildmenus();
    resize(1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        app_.shell.screen_width_twips = static_cast<float>(screen->geometry().width()) * kTwipsPerPixel;
        app_.shell.screen_height_twips = static_cast<float>(screen->geometry().height()) * kTwipsPerPixel;
    }
}

MDIForm1::~MDIForm1()
{
    if (progress_)
        delete progress_.data();
}

shell::StartupRoutines MDIForm1::programroutines()
{
    auto load = [](const char* form) {
        return [form](App& app) {
            if (auto* registry = dynamic_cast<platform::WindowRegistry*>(&app.windows))
                registry->get(form);
        };
    };
    shell::StartupRoutines r;
    r.serial_load = load("serial_Form");
    r.torihiki_load = load("torihiki_Form");
    r.keycode_load = load("keycode_Form");
    return r;
}

void MDIForm1::buildmenus()
{
    QMenuBar* bar = menuBar();
    auto top = [&](const char* name, const QString& caption) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(name);
        return menu;
    };
    top("meigara_mnu", QStringLiteral("銘柄選択(&F)"));
    QMenu* prices = top("kabuka_updateselect", QStringLiteral("株価データ(&D)"));
    prices->addMenu(QStringLiteral("株価チェック(&C)"))->setObjectName("kabuka_check");
    top("vemo_iniselect", QStringLiteral("環境設定(&I)"));
    top("vemo_transselect", QStringLiteral("取引明細(&T)"));
    top("vemo_marketanalysisselect", QStringLiteral("市場分析(&A)"));
    top("vemo_maintenance", QStringLiteral("メンテナンス(&M)"));
    QMenu* help = top("vemo_help", QStringLiteral("ヘルプ(&H)"));
    QAction* contents = help->addAction(QStringLiteral("ポルカナヘルプ(&H)"));
    contents->setObjectName("vemo_helpindex_1");
    connect(contents, &QAction::triggered, this, [this] { platform::showhelp(app_.prompter, app_.shell.help_file); });
    QAction* version = help->addAction(QStringLiteral("バージョン(&V)"));
    version->setObjectName("vemo_helpindex_2");
    connect(version, &QAction::triggered, this, [this] {
        version_Form box(app_, this);
        box.exec();
    });
}

QWidget* MDIForm1::registered(const char* form, bool create) const
{
    auto* registry = dynamic_cast<platform::WindowRegistry*>(&app_.windows);
    if (!registry)
        return nullptr;
    return create ? registry->get(form) : registry->existing(form);
}

shell::StartupResult MDIForm1::MDIForm_Load(std::string_view commandline)
{
    return shell::MDIForm_Load(app_, *this, routines_, commandline);
}

void MDIForm1::MDIForm_Unload() { shell::MDIForm_Unload(app_, *this, routines_); }

void MDIForm1::closeEvent(QCloseEvent* event)
{
    MDIForm_Unload();
    event->accept();
    QCoreApplication::quit();
}

void MDIForm1::hidestatuspanels()
{
    for (int i = 2; i < 10; ++i)
        panels_[i]->hide();
}

shell::Placement MDIForm1::placement() const
{
    shell::Placement p;
    p.state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    QRect g = geometry();
    p.left = static_cast<float>(g.x()) * kTwipsPerPixel;
    p.top = static_cast<float>(g.y()) * kTwipsPerPixel;
    p.width = static_cast<float>(g.width()) * kTwipsPerPixel;
    p.height = static_cast<float>(g.height()) * kTwipsPerPixel;
    return p;
}

void MDIForm1::applyplacement(const shell::Placement& p)
{
    if (p.state == 0) {
        setWindowState(Qt::WindowNoState);
        setGeometry(static_cast<int>(p.left / kTwipsPerPixel), static_cast<int>(p.top / kTwipsPerPixel),
            static_cast<int>(p.width / kTwipsPerPixel), static_cast<int>(p.height / kTwipsPerPixel));
    } else {
        setWindowState(Qt::WindowMaximized);
    }
}

void MDIForm1::showlogo()
{
    if (QWidget* logo = registered("logo_Form", true))
        logo->show();
}

void MDIForm1::setlogopicture(const std::string& picture_file)
{
    QPixmap picture;
    logo_ = !picture_file.empty() && picture.load(QString::fromStdString(picture_file)) ? picture : builtinlogo();
    if (QWidget* logo = registered("logo_Form", false))
        if (auto* image = logo->findChild<QLabel*>("Image1"))
            image->setPixmap(logo_);
}

void MDIForm1::showlogon()
{
    logon_Form dialog(app_, this);
    dialog.exec();
}

void MDIForm1::showprogress()
{
    if (!progress_)
        progress_ = new version_Form(app_, this);
    progress_->Form_Load();
    progress_->show();
}

void MDIForm1::progress(std::string_view text)
{
    if (progress_)
        progress_->lblDisclaimer->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void MDIForm1::closeprogress()
{
    if (!progress_)
        return;
    progress_->close();
    delete progress_.data();
}

void MDIForm1::setbusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MDIForm1::applymenuswitches()
{
    const shell::ShellState& s = app_.shell;
    for (const char* name : { "kabuka_updateselect", "vemo_maintenance", "vemo_marketanalysisselect" })
        setmenuenabled(this, name, s.data_menus_enabled);
    for (const char* name : { "kabuka_check", "vemo_iniselect", "vemo_transselect" })
        setmenuenabled(this, name, s.user_menus_enabled);
    QWidget* chart = registered("chart_Form", false);
    for (const char* name : { "mnu_filemake", "mnu_filerevision" })
        setmenuenabled(chart, name, s.user_menus_enabled);
}

void MDIForm1::showstatusbar(bool shown) { statusBar()->setVisible(shown); }

void MDIForm1::showchartwindow()
{
    if (QWidget* chart = registered("chart_Form", true)) {
        chart->show();
        chart->raise();
        chart->activateWindow();
    }
}

void MDIForm1::yield() { QCoreApplication::processEvents(); }
