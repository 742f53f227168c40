// account_Form: the modal financial results window of the chart stock or the second stock: its statements in a
// grid (単独決算 or 連結決算) and its investment indicators. Each showing loads afresh; closing deletes it.
#pragma once

#include <array>

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
struct App;

namespace platform {
class WindowRegistry;
}

class account_Form : public QDialog {
    Q_OBJECT
public:
    // Takes the stock that move_base names (1 the chart stock, any other value the second stock).
    explicit account_Form(App& app, QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QComboBox* Combo1; // 0 単独決算, 1 連結決算
    QTableWidget* MSFlexGrid1;
    std::array<QLabel*, 13> Zaimu_Label;
    std::array<QLabel*, 13> Zaimu_Text;
    std::array<QLabel*, 4> help_Label;
    QPushButton* Command2; // 終了
    QPushButton* Command3; // ヘルプ

    void showaccount();
    void showselect();
    void showfin();
    void Combo1_Click();
    void Command2_Click();
    void Command3_Click();

    int accindex = 0; // the stock's entry in acc_table, or −999

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid's width shared among its columns, each wide enough for its widest text, and its height among its rows.
    void spreadgrid();

    App& app_;
};

namespace company {
void registeraccountform(App& app, platform::WindowRegistry& windows);
}
