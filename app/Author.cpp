#include "Author.h"

TAuthorForm* AuthorForm = nullptr;

TAuthorForm::TAuthorForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("AuthorForm");
    setWindowTitle(" Author");
    resize(310, 209);
}
