// The folder chooser: a typed folder, a drive list and a folder list kept in step with each other.
#include "shell/dirset_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <filesystem>

#include "app/app.h"
#include "platform/qt/window_registry.h"
#include "shell/dirset.h"

namespace {

namespace fs = std::filesystem;

constexpr int kIndent = 2; // blanks per level in the folder list

// The folders on the way from the root down to `folder`, the root first.
std::vector<fs::path> wayto(const fs::path& folder)
{
    // The path is prepended at each step, so the root ends up first: "/home/me" gives "/",
    // "/home", "/home/me".
    std::vector<fs::path> way;
    fs::path p = folder;
    while (true) {
        way.insert(way.begin(), p);
        // A root such as "/" has no relative part; it ends the walk after being added.
        if (!p.has_relative_path())
            break;
        p = p.parent_path();
    }
    return way;
}

} // namespace

dirset_Form::dirset_Form(App& app, QWidget* parent)
    : QDialog(parent)
    , Label1(new QLabel(QStringLiteral("フォルダ名"), this))
    , Text1(new QLineEdit(this))
    , Drive1(new QComboBox(this))
    , Dir1(new QListWidget(this))
    , Command1(new QPushButton(QStringLiteral("ＯＫ"), this))
    , Command2(new QPushButton(QStringLiteral("キャンセル"), this))
    , app_(app)
{
    setObjectName("dirset_Form");
    setWindowTitle(QStringLiteral("ポルカナ（フォルダ作成）"));
    Label1->setObjectName("Label1");
    Text1->setObjectName("Text1");
    Drive1->setObjectName("Drive1");
    Dir1->setObjectName("Dir1");
    Command1->setObjectName("Command1");
    Command2->setObjectName("Command2");
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    Command2->setAutoDefault(false);
    // One item per file-system root that QDir::drives lists; on Unix-like systems this is usually
    // just "/".
    for (const QFileInfo& drive : QDir::drives())
        Drive1->addItem(drive.absolutePath());

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(Text1, 1, 0, 1, 2);
    layout->addWidget(Drive1, 2, 0, 1, 2);
    layout->addWidget(Dir1, 3, 0, 1, 2);
    layout->addWidget(Command1, 4, 0);
    layout->addWidget(Command2, 4, 1);
    resize(420, 380);

    // Drive1_Change also fires when Form_Load selects a drive, unless that call blocks the signal
    // as it does.
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    // The item's data holds the full path, since its text is only an indented name; an unreadable
    // folder leaves the list and the typed text as they were.
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (setdirpath(item->data(Qt::UserRole).toString().toStdString()))
            Dir1_Change();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// A folder that is missing or unreadable returns false before anything changes. Otherwise the list
// is rebuilt as the way from the root, each row indented two blanks deeper than the last, followed
// by the folder's own subfolders sorted by name at the next depth.
bool dirset_Form::setdirpath(const std::string& folder)
{
    QDir dir(QString::fromStdString(folder));
    if (!dir.exists() || !dir.isReadable())
        return false;
    const fs::path path = fs::path(dir.absolutePath().toStdString());
    dir_path_ = path.string();
    Dir1->clear();
    int depth = 0;
    for (const fs::path& step : wayto(path)) {
        // The root row shows the whole root path, because it has no file name; every other row
        // shows only its last part.
        const std::string name = step.has_relative_path() ? step.filename().string() : step.string();
        auto* item = new QListWidgetItem(QString(depth * kIndent, ' ') + QString::fromStdString(name), Dir1);
        item->setData(Qt::UserRole, QString::fromStdString(step.string()));
        ++depth;
    }
    // The folder itself, the last row of the way, is selected.
    Dir1->setCurrentRow(Dir1->count() - 1);
    const QStringList children = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& child : children) {
        auto* item = new QListWidgetItem(QString(depth * kIndent, ' ') + child, Dir1);
        item->setData(Qt::UserRole, QString::fromStdString((path / child.toStdString()).string()));
    }
    return true;
}

void dirset_Form::Form_Load()
{
    // Both are reset on every showing, so a reused instance starts with nothing chosen.
    dirset_clear = false;
    dirset_path.clear();
    {
        // The blocker keeps this programmatic selection from running Drive1_Change.
        const QSignalBlocker block(Drive1);
        const QString root = QDir::current().rootPath();
        const int index = Drive1->findText(root);
        // If the current folder's root is not among the listed drives, the first drive is used.
        Drive1->setCurrentIndex(index >= 0 ? index : 0);
    }
    dirset_drive_index = Drive1->currentIndex();
    // The list starts at the process's current folder, while the text starts at the program's
    // folder.
    setdirpath(QDir::currentPath().toStdString());
    Text1->setText(QString::fromStdString(shell::withseparator(app_.folders.program_dir.string())));
}

void dirset_Form::showEvent(QShowEvent* event)
{
    // Running the load on every show resets a reused registry instance as well as a new one.
    Form_Load();
    QDialog::showEvent(event);
}

void dirset_Form::keyPressEvent(QKeyEvent* event)
{
    // Escape is accepted and dropped, so QDialog never rejects the dialog from the keyboard.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void dirset_Form::Drive1_Change()
{
    // Moves the list to the chosen drive's root; on success the text follows the list.
    if (setdirpath(Drive1->currentText().toStdString())) {
        Dir1_Change();
    } else {
        // A drive that cannot be read: back to the last one that could, whose folders the list still shows.
        QApplication::beep();
        // The blocker keeps restoring the old index from re-entering this handler.
        const QSignalBlocker block(Drive1);
        Drive1->setCurrentIndex(dirset_drive_index);
    }
    // After success this records the new drive; after a failure it records the restored one.
    dirset_drive_index = Drive1->currentIndex();
}

void dirset_Form::Dir1_Change() { Text1->setText(QString::fromStdString(shell::withseparator(dir_path_))); }

void dirset_Form::Command1_Click()
{
    // dirsetok may prompt the user; nullopt keeps the dialog open and dirset_path unchanged.
    std::optional<std::string> chosen = shell::dirsetok(Text1->text().toStdString(), app_.prompter);
    if (!chosen)
        return;
    dirset_path = *chosen;
    accept();
}

void dirset_Form::Command2_Click() { reject(); }

namespace shell {

std::string showdirset(App& app, QWidget* parent)
{
    // The registry's instance is reused only when the App's windows object is a WindowRegistry
    // holding a dirset_Form; otherwise a dialog is created on the stack for this call alone.
    auto* registry = dynamic_cast<platform::WindowRegistry*>(&app.windows);
    if (auto* form = registry ? qobject_cast<dirset_Form*>(registry->get("dirset_Form")) : nullptr) {
        form->exec();
        return form->dirset_path;
    }
    dirset_Form form(app, parent);
    form.exec();
    return form.dirset_path;
}

} // namespace shell
