// The fixture every widget test starts from: the program's real windows made
// by CreateForms, a scripted toolkit driver, and a temporary folder for small
// band files. The test fails when a dialog was unexpected or a scripted step
// was left unused.
#pragma once

#include "Forms.h"
#include "Mainwindow.h"
#include "Scripteddriver.h"
#include "Tempdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class TProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TScriptedDriver Driver;
    TTempDir Dir;

    // A raw band file (and, unless descriptor is false, its "lines\ncolumns\n"
    // descriptor) of the given size; pixel (column, line) = fill(column, line).
    std::string RawBand(const std::string& name, int lines, int columns,
                        uint8_t (*fill)(int column, int line), bool descriptor = true);
    std::string RawBand(const std::string& name, int lines, int columns, uint8_t value, bool descriptor = true);
    std::string RawBand(const std::string& name, int lines, int columns, const std::vector<uint8_t>& pixels);
    // An 8-bit gray bitmap (or a 24-bit one) with the same pixel rule.
    std::string BitmapBand(const std::string& name, int lines, int columns, uint8_t value, int bitsPerPixel = 8);

    // Scripts a whole Open: the family's radio button and OK, "Select" and OK
    // in the band dialog for each band, then each band's file dialog answered
    // with its file (filter 1 raw, 2 bitmap), in band order; an empty path
    // cancels that band's file dialog.
    struct TBandFile {
        int Band;
        std::string Path;
        int Filter = 1;
    };
    void ScriptOpen(int family, const std::vector<TBandFile>& bands);
    // The objectName of the band dialog and of band k's file dialog of a family
    // (band k is slot k: for Sentinel-2, 9 is B8A, 10 B11, 11 B12).
    static QString BandDialogName(int family);
    static QString FileDialogName(int family, int band);
};

// Clicks a named control (a button or radio button) of a dialog.
void Click(QWidget& dialog, const char* name);
// Sets the text of a named edit box (as typing would, running its change handler).
void Type(QWidget& dialog, const char* name, const QString& text);
