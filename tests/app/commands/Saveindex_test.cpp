#include "Fixtures.h"

#include <QAction>
#include <QToolButton>

#include <QDialog>

#include <algorithm>

#include <sys/stat.h>

namespace {

class TSaveIndexTest : public TProgramTest {
protected:
    // A 3 x 5 Landsat set and its DVI (NIR - red): NIR 40 everywhere, red
    // 0..14 by pixel, so DVI runs 40 down to 26 and scales to 254 .. 0.
    void ComputeDvi()
    {
        std::vector<uint8_t> red(15), nir(15, 40);
        for (int i = 0; i < 15; ++i) red[i] = static_cast<uint8_t>(i);
        ScriptOpen(1, {{3, RawBand("red.raw", 3, 5, red)}, {4, RawBand("nir.raw", 3, 5, nir)}});
        MainForm->OpenClick();
        Driver.Dialog("DiagTreatmentForm", [](QDialog& d) { Click(d, "RadioButton8"); Click(d, "BitBtn1"); });
        MainForm->TreatmentClick();
        ASSERT_TRUE(MainForm->IndexRaster);
    }
    void Save(const std::string& name, int filter)
    {
        Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File(name)), filter);
        MainForm->SaveIndexSpeedButton->click();
    }
};

}  // namespace

TEST_F(TSaveIndexTest, BeforeAnyIndexItSaysThereIsNothingToSave)
{
    MainForm->SaveIndexSpeedButton->click();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "INFO");
    EXPECT_TRUE(Driver.Messages[0].Text.contains("no index image"));
}

TEST_F(TSaveIndexTest, RawPairAndBitmapNamesAndContents)
{
    ComputeDvi();
    Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File("result")), 1);
    Driver.InspectFile("SavePictureDialog1", [this](const TFileDialog& d) {
        EXPECT_EQ(d.InitialDir.toStdString(), Dir.Path());
        EXPECT_EQ(d.Title, "SAVE RESULT");
    });
    MainForm->SaveIndexSpeedButton->click();
    EXPECT_EQ(TTempDir::Read(Dir.File("result.txt")), "3\n5\n1\n0\n255\n");
    const std::string raw = TTempDir::Read(Dir.File("result.raw"));
    ASSERT_EQ(raw.size(), 15u);
    EXPECT_EQ(static_cast<uint8_t>(raw[0]), 254);
    EXPECT_EQ(static_cast<uint8_t>(raw[14]), 0);
    EXPECT_EQ(MainForm->SavePath, Dir.File("result.raw"));


    Save("result", 2);
    EXPECT_EQ(TTempDir::Read(Dir.File("result.bmp")).size(), 1102u);  // 1078 + 3 rows of 8
    EXPECT_TRUE(Driver.Messages.empty());

    // Saving again replaces the files without a question.
    Save("result", 1);
    EXPECT_EQ(TTempDir::Read(Dir.File("result.raw")), raw);
}

TEST_F(TSaveIndexTest, ASavedRawPairOpensAgainAsABandWithTheSameGrayTones)
{
    ComputeDvi();
    Save("ndvi", 1);
    ScriptOpen(1, {{1, Dir.File("ndvi.raw")}});
    MainForm->OpenClick();
    ASSERT_TRUE(MainForm->BandRaster[1]);
    const TByteRaster& band = *MainForm->BandRaster[1];
    const TByteRaster& index = *MainForm->IndexRaster;
    ASSERT_EQ(band.Lines(), 3);
    ASSERT_EQ(band.Columns(), 5);
    EXPECT_TRUE(std::equal(band.Data(), band.Data() + 15, index.Data()));
}

TEST_F(TSaveIndexTest, TheIndexImageKeepsItsOwnSizeAfterAnotherSetIsOpened)
{
    ComputeDvi();
    ScriptOpen(1, {{1, RawBand("big.raw", 7, 9, 1)}});
    MainForm->OpenClick();
    ASSERT_EQ(MainForm->Lines, 7);
    Save("kept", 1);
    EXPECT_EQ(TTempDir::Read(Dir.File("kept.txt")), "3\n5\n1\n0\n255\n");
    EXPECT_EQ(TTempDir::Read(Dir.File("kept.raw")).size(), 15u);
}

TEST_F(TSaveIndexTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    ComputeDvi();
    Driver.File("SavePictureDialog1", QString::fromStdString(Dir.File("no-such-folder/result")), 2);
    MainForm->SaveIndexSpeedButton->click();
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
    EXPECT_TRUE(Driver.Messages[0].Text.contains("no-such-folder/result.bmp"));

    Driver.CancelFile("SavePictureDialog1");
    MainForm->SaveIndexSpeedButton->click();
    EXPECT_EQ(Driver.Messages.size(), 1u);
}

TEST_F(TSaveIndexTest, ANameTypedWithItsExtensionIsNotExtendedAgain)
{
    ComputeDvi();
    struct TCase {
        const char* Typed;
        int Filter;
        std::vector<std::string> Files;  // what the folder holds besides the bands
    };
    const TCase cases[] = {
        {"ndvi.bmp", 2, {"ndvi.bmp"}},
        {"NDVI.BMP", 2, {"NDVI.BMP"}},
        {"ndvi.raw", 1, {"ndvi.raw", "ndvi.txt"}},
        {"Ndvi.Raw", 1, {"Ndvi.Raw", "Ndvi.txt"}},
        {"ndvi", 2, {"ndvi.bmp"}},
        {"ndvi", 1, {"ndvi.raw", "ndvi.txt"}},
        {"ndvi.raw", 2, {"ndvi.raw.bmp"}},  // another filter's extension is part of the name
        {"ndvi.bmp", 1, {"ndvi.bmp.raw", "ndvi.bmp.txt"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " / " + std::to_string(c.Filter));
        TTempDir out;
        Driver.File("SavePictureDialog1", QString::fromStdString(out.File(c.Typed)), c.Filter);
        MainForm->SaveIndexSpeedButton->click();
        EXPECT_TRUE(Driver.Messages.empty());
        std::vector<std::string> files = c.Files;
        std::sort(files.begin(), files.end());
        EXPECT_EQ(out.Entries(), files);
        if (c.Filter == 1) {
            EXPECT_EQ(TTempDir::Read(out.File(files.back())), "3\n5\n1\n0\n255\n");
        }
    }
}

TEST_F(TSaveIndexTest, AFailedImageWriteLeavesTheEarlierPairAsItWas)
{
    // An earlier 2 x 2 pair that opens as it did, whatever fails now.
    const std::string earlierImage = "\x01\x02\x03\x04", earlierText = "2\n2\n1\n0\n255\n";
    ComputeDvi();
    struct TCase {
        const char* Name;
        rlim_t Limit;  // bytes a file may hold during the save
        std::vector<const char*> Mention;
    };
    // The 15-byte image fails under a limit of 10; the 15-byte descriptor
    // under a limit of 14 fails after the image was written whole.
    const TCase cases[] = {
        {"image write fails", 10, {"old.raw", "Nothing was changed"}},
        {"descriptor write fails", 14, {"old.txt", "Nothing was changed"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Driver.Messages.clear();
        TTempDir out;
        out.Write("old.raw", earlierImage);
        out.Write("old.txt", earlierText);
        Driver.File("SavePictureDialog1", QString::fromStdString(out.File("old")), 1);
        {
            TFileSizeLimit limit(c.Limit);
            ASSERT_TRUE(limit.Active());
            MainForm->SaveIndexSpeedButton->click();
        }
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        for (const char* part : c.Mention)
            EXPECT_TRUE(Driver.Messages[0].Text.contains(part)) << Driver.Messages[0].Text.toStdString();
        EXPECT_EQ(TTempDir::Read(out.File("old.raw")), earlierImage);
        EXPECT_EQ(TTempDir::Read(out.File("old.txt")), earlierText);
        EXPECT_EQ(out.Entries(), (std::vector<std::string>{"old.raw", "old.txt"})) << "no temporary file left";
    }
    // The earlier pair still opens as the 2 x 2 band it was.
    Driver.Messages.clear();
    TTempDir out;
    ScriptOpen(1, {{1, out.Write("old.raw", earlierImage)}});
    out.Write("old.txt", earlierText);
    MainForm->OpenClick();
    ASSERT_TRUE(MainForm->BandRaster[1]);
    EXPECT_EQ(MainForm->BandRaster[1]->Lines(), 2);
    EXPECT_EQ(MainForm->BandRaster[1]->Columns(), 2);
}

TEST_F(TSaveIndexTest, WhatIsNotTheSavesOwnIsNeverWrittenOver)
{
    ComputeDvi();
    const std::string notes = "calibration notes\n";
    Dir.Write("notes.txt", notes);
    ASSERT_EQ(::mkfifo(Dir.File("pipe.bmp").c_str(), 0600), 0);
    const std::string red = TTempDir::Read(Dir.File("red.raw"));  // a band of the open set
    const std::string redText = TTempDir::Read(Dir.File("red.txt"));
    struct TCase {
        const char* Typed;
        int Filter;
        const char* Mention;
    };
    const TCase cases[] = {
        {"notes", 1, "notes.txt"},  // somebody's notes at the descriptor path
        {"red", 1, "red.raw"},      // a band of the open set (the dialog opens in its folder)
        {"red.raw", 1, "red.raw"},
        {"red.raw", 2, nullptr},    // "red.raw.bmp" is nobody's: saved
        {"pipe", 2, "pipe.bmp could not be written (is a device, a FIFO or a socket, not a regular file)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        Driver.Messages.clear();
        Save(c.Typed, c.Filter);
        if (!c.Mention) {
            EXPECT_TRUE(Driver.Messages.empty());
            continue;
        }
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_EQ(Driver.Messages[0].Title, "ERROR");
        EXPECT_TRUE(Driver.Messages[0].Text.contains(c.Mention)) << Driver.Messages[0].Text.toStdString();
    }
    EXPECT_EQ(TTempDir::Read(Dir.File("notes.txt")), notes);
    EXPECT_FALSE(TTempDir::Exists(Dir.File("notes.raw")));
    EXPECT_EQ(TTempDir::Read(Dir.File("red.raw")), red);
    EXPECT_EQ(TTempDir::Read(Dir.File("red.txt")), redText);
    struct stat st {};
    ASSERT_EQ(::lstat(Dir.File("pipe.bmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
