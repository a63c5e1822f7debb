// Who wrote the program and what it is.
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

class TAuthorForm : public QDialog {
    Q_OBJECT
public:
    explicit TAuthorForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    std::array<QLabel*, 5> Label;  // Label1 .. Label5, top to bottom
    QPushButton* BitBtn1;          // OK

public slots:
    void BitBtn1Click();
};

extern TAuthorForm* AuthorForm;
