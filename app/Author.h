#pragma once

#include <QDialog>

class TAuthorForm : public QDialog {
    Q_OBJECT
public:
    explicit TAuthorForm(QWidget* parent = nullptr);
};

extern TAuthorForm* AuthorForm;
