// The main frame: menus, tool bar, status bar and file dialogs. It holds the
// image set and its bookkeeping, and wires every command to the unit that
// does the work.
#pragma once

#include "Bookkeeping.h"
#include "Imageset.h"
#include "Indexsource.h"
#include "Toolkit.h"

#include <QMainWindow>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QToolButton;

class TMainForm : public QMainWindow, public TImageSet, public TBookkeeping {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    QMenuBar* MainMenu;
    QMenu* Files;
    QAction* Open;
    QAction* N1;
    QAction* Exit;
    QMenu* Tools;
    QAction* Histo;
    QAction* GTNumber;
    QAction* N2;
    QAction* Treatment;
    QMenu* Window;
    QAction* Cascade1;
    QAction* Tile1;
    QAction* Previous1;
    QAction* Next1;
    QMenu* About;
    QAction* Author;
    QAction* Copyrigth;
    QMenu* Infos;
    QAction* English;
    QAction* French;
    QAction* Spanish;
    QAction* References;

    QToolBar* ToolBar1;
    QToolButton* OpenSpeedButton;
    QToolButton* PreviousSpeedButton;
    QToolButton* NextSpeedButton;
    QToolButton* SaveIndexSpeedButton;
    QToolButton* ZoomSpeedButton;
    QToolButton* TreatmentSpeedButton;
    QToolButton* HistoSpeedButton;
    QToolButton* ExitSpeedButton;
    QActionGroup* ToggleGroup;  // Zoom and Treatment: at most one down

    QStatusBar* StatusBar;
    QLabel* StatusPanel[3];
    // On a row of their own above the status bar, shown once either has a
    // text: the map coordinates of the pixel under the pointer
    // ("StatusPanel4") and, over the index image, its unscaled value there
    // ("StatusPanel5").
    QToolBar* ReadOutBar;
    QLabel* MapPanel;
    QLabel* ValuePanel;
    QMdiArea* MdiArea;

    // Band file dialogs, entries 1..n; SavePictureDialog1 for Save index.
    TFileDialog OpenTMPictureDialog[8];
    TFileDialog OpenSPOTPictureDialog[5];
    TFileDialog OpenIkonosPictureDialog[5];
    TFileDialog OpenOLIPictureDialog[8];
    TFileDialog OpenS2PictureDialog[MaxBandSlots];  // by slot: 9 is B8A, 10 B11, 11 B12
    TFileDialog SavePictureDialog1{TFileDialog::Save, "SavePictureDialog1"};

    // What the index image on show was computed from; replaced only when
    // another index image is shown.
    TIndexSource IndexSource;

    bool ZoomDown() const;
    QMenu* createPopupMenu() override;
    void SetPanel(int panel, const QString& text);  // panel 0..2, 3 MapPanel, 4 ValuePanel

public slots:
    void OpenClick();
    void ExitClick();
    void HistoClick();
    void GTNumberClick();
    void TreatmentClick();
    void Cascade1Click();
    void Tile1Click();
    void Previous1Click();
    void Next1Click();
    void AuthorClick();
    void CopyrigthClick();
    void EnglishClick();
    void FrenchClick();
    void SpanishClick();
    void ReferencesClick();
    void OpenSpeedButtonClick();
    void PreviousSpeedButtonClick();
    void NextSpeedButtonClick();
    void SaveIndexSpeedButtonClick();
    void ZoomSpeedButtonClick();
    void TreatmentSpeedButtonClick();
    void HistoSpeedButtonClick();
    void ExitSpeedButtonClick();

private:
    void OpenCommand();  // Open, then the read-out row as the new set wants it
    QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, void (TMainForm::*handler)());
    QToolButton* ToolButton(const char* name, const QString& hint, const QString& glyph, QSize size,
                            void (TMainForm::*handler)(), bool toggle = false);
    void Separator(const char* name);
};

extern TMainForm* MainForm;
