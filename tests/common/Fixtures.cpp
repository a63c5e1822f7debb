/*
 * Builds the pieces the widget fixture shares. SetUp makes the program's forms and shows the main
 * form. TearDown destroys them, then fails the test if the scripted driver recorded a problem. The
 * RawBand overloads and BitmapBand write small band files into the test's temporary folder and
 * return their paths. ScriptOpen queues on Driver the satellite-type dialog, the band dialog and
 * one file dialog per band, and the driver expects them in exactly that order.
 */
#include "Fixtures.h"

#include "Guitools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <algorithm>
#include <fstream>

void TProgramTest::SetUp()
{
    CreateForms();
    MainForm->show();
}

void TProgramTest::TearDown()
{
    DestroyForms();
    // Problems() joins recorded failures with every step never consumed, so a script longer than
    // what the test drove also fails here.
    EXPECT_TRUE(Driver.Problems().isEmpty()) << Driver.Problems().toStdString();
}

// Bytes are laid out line by line, column fastest. For 2 lines × 3 columns, byte 4 holds fill(1,
// 1).
std::string TProgramTest::RawBand(const std::string& name, int lines, int columns,
                                  uint8_t (*fill)(int, int), bool descriptor)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(lines) * columns);
    for (int line = 0; line < lines; ++line)
        for (int column = 0; column < columns; ++column) bytes.push_back(static_cast<char>(fill(column, line)));
    const std::string path = Dir.Write(name, bytes);
    if (descriptor) {
        // The descriptor shares the band's stem, so "b1.raw" gets "b1.txt". For a name without a
        // dot, rfind gives npos and substr keeps the whole name before ".txt" is appended.
        std::string stem = name.substr(0, name.rfind('.'));
        Dir.Write(stem + ".txt", std::to_string(lines) + "\n" + std::to_string(columns) + "\n");
    }
    return path;
}

std::string TProgramTest::RawBand(const std::string& name, int lines, int columns, uint8_t value, bool descriptor)
{
    // Every byte of the band gets the same value, lines × columns of them.
    std::string bytes(static_cast<std::size_t>(lines) * columns, static_cast<char>(value));
    const std::string path = Dir.Write(name, bytes);
    if (descriptor) {
        std::string stem = name.substr(0, name.rfind('.'));
        Dir.Write(stem + ".txt", std::to_string(lines) + "\n" + std::to_string(columns) + "\n");
    }
    return path;
}

// pixels go to the file as given, whatever lines × columns says. This overload always writes the
// descriptor.
std::string TProgramTest::RawBand(const std::string& name, int lines, int columns, const std::vector<uint8_t>& pixels)
{
    const std::string path = Dir.Write(name, pixels);
    Dir.Write(name.substr(0, name.rfind('.')) + ".txt", std::to_string(lines) + "\n" + std::to_string(columns) + "\n");
    return path;
}

// Stores v little-endian at byte offset at, as the bitmap header needs: 0x00000436 becomes 36 04
// 00 00. s is not grown, so at + 4 must lie within it.
static void Put32(std::string& s, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
static void Put16(std::string& s, std::size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>(v >> 8);
}

std::string TProgramTest::BitmapBand(const std::string& name, int lines, int columns, uint8_t value, int bitsPerPixel)
{
    // Written by hand here, not by the program's writer, so a fault in the
    // writer cannot hide one in the reader.
    const int bytesPerPixel = bitsPerPixel / 8;
    // Each row is padded to a multiple of 4 bytes: 5 columns at 24 bits is 15 bytes, stored as 16.
    const int rowSize = (columns * bytesPerPixel + 3) / 4 * 4;
    // Pixels start after the 14-byte file header and the 40-byte info header (54 bytes). For 8
    // bits a 256-entry, 4-byte palette follows: 54 + 1024 = 1078.
    const int offset = bitsPerPixel == 8 ? 1078 : 54;
    std::string s(static_cast<std::size_t>(offset) + static_cast<std::size_t>(rowSize) * lines, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<uint32_t>(s.size()));
    Put32(s, 10, offset);
    Put32(s, 14, 40);
    Put32(s, 18, columns);
    // A positive height means rows are stored bottom-up; with one value in every pixel the row
    // order makes no difference.
    Put32(s, 22, lines);
    Put16(s, 26, 1);
    Put16(s, 28, static_cast<uint16_t>(bitsPerPixel));
    // Fields left untouched (compression, resolution, palette counts) keep the string's zero fill.
    Put32(s, 34, rowSize * lines);
    // Gray palette: entry i has blue, green and red all equal to i, with the fourth byte left
    // zero, so a pixel's byte is its gray level.
    if (bitsPerPixel == 8)
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) s[54 + 4 * i + c] = static_cast<char>(i);
    // Only the columns × bytesPerPixel data bytes of each row are set; the padding bytes stay
    // zero.
    for (int line = 0; line < lines; ++line)
        for (int b = 0; b < columns * bytesPerPixel; ++b) s[offset + line * rowSize + b] = static_cast<char>(value);
    return Dir.Write(name, s);
}

void Click(QWidget& dialog, const char* name)
{
    auto* button = dialog.findChild<QAbstractButton*>(name);
    // ASSERT_NE returns from this helper only, so the calling test goes on after the failure is
    // recorded.
    ASSERT_NE(button, nullptr) << "no button " << name;
    button->click();
}

void Type(QWidget& dialog, const char* name, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << "no edit box " << name;
    edit->setText(text);
}

// Family 4, and any number not listed, falls to the default names.
QString TProgramTest::BandDialogName(int family)
{
    switch (family) {
    case 1: return "LandsatForm";
    case 2: return "SPOT1Form";
    case 3: return "SPOT5Form";
    case 5: return "OliForm";
    case 6: return "Sentinel2Form";
    default: return "IkonosForm2";
    }
}

QString TProgramTest::FileDialogName(int family, int band)
{
    switch (family) {
    case 1: return QString("OpenTMPictureDialog%1").arg(band);
    case 2:
    case 3: return QString("OpenSPOTPictureDialog%1").arg(band);
    case 5: return QString("OpenOLIPictureDialog%1").arg(band);
    case 6: return QString("OpenS2PictureDialog%1").arg(band);
    default: return QString("OpenIkonosPictureDialog%1").arg(band);
    }
}

void TProgramTest::ScriptOpen(int family, const std::vector<TBandFile>& bands)
{
    Driver.Dialog("SatTypeForm", [family](QDialog& d) {
        Click(d, QString("RadioButton%1").arg(family).toLatin1().constData());
        Click(d, "BitBtn1");
    });
    Driver.Dialog(BandDialogName(family), [bands](QDialog& d) {
        // Band b's Select button is radio button 2b − 1, so band 3 clicks RadioButton5.
        for (const TBandFile& b : bands) Click(d, QString("RadioButton%1").arg(2 * b.Band - 1).toLatin1().constData());
        Click(d, "BitBtn1");
    });
    // The driver matches steps strictly front first, so the file steps are queued in band order,
    // whatever order bands came in.
    std::vector<TBandFile> ordered = bands;
    std::sort(ordered.begin(), ordered.end(), [](const TBandFile& a, const TBandFile& b) { return a.Band < b.Band; });
    for (const TBandFile& b : ordered) {
        if (b.Path.empty())
            Driver.CancelFile(FileDialogName(family, b.Band));
        else
            Driver.File(FileDialogName(family, b.Band), QString::fromStdString(b.Path), b.Filter);
    }
}
