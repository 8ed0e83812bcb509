/*
 * Checks the string grid with coloured rows, fixed cells and check box columns, from the model
 * behind it to the pixels it paints. Each test gets a fresh window holding a grid of four columns
 * and six rows; it sets properties or callbacks, shows the window where focus or painting matters,
 * and then reads back cells, model data or an image of the viewport. Grid calls take the column
 * first and count the header row, while the model takes the row first and starts below the header.
 * Grid row 3 is therefore model row 2.
 */
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include "ui/StyleComponents.h"
#include "ui/controls/Clrgrid.h"

using namespace q4726;

namespace {

// Copies of the colours that the house style gives to titles and alternate rows. A change to the
// style has to be made here as well.
const QColor kTitle(0x3B, 0x73, 0xB9);
const QColor kAlternate(0xD3, 0xE4, 0xF8);

// The colour in the middle of the cell's left quarter, where no text of an empty cell reaches.
QColor pixelOf(TVKOColorStringGrid* grid, int col, int row) {
    // The image holds the viewport alone, without the header, and cellRect() is relative to the
    // same viewport. The two agree pixel for pixel at a device pixel ratio of 1.
    const QImage image = grid->viewport()->grab().toImage();
    const QRect r = grid->cellRect(col, row);
    return image.pixelColor(r.left() + r.width() / 4, r.center().y());
}

} // namespace

class TestColorGrid : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Destroying the window also destroys the grid, its child. m_grid points to nothing usable
    // until init() sets it again.
    void cleanup() { m_window.reset(); }

    void modelStaysConsistent();
    void checkBoxColumnsText_data();
    void checkBoxColumnsText();
    void cellColours_data();
    void cellColours();
    void houseStyleReachesTheGrid();
    void cellColourHookHasTheLastWord();
    void checkBoxCells_data();
    void checkBoxCells();
    void checkBoxIsDrawnCentred();
    void titleFontStopsParentFont();

private:
    // Keyboard focus needs an active window, so waiting for it to be exposed would not be enough.
    // A failed check here is recorded but returns from this helper alone, and the calling test
    // goes on.
    void showWindow() {
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through the parent link, so it must not be deleted here.
    TVKOColorStringGrid* m_grid = nullptr;
};

// Runs before each test and each data row, so changes to one grid do not reach the next. Row 0
// holds the titles, and column 0 of rows 1 to 5 holds the row number.
void TestColorGrid::init() {
    m_window = std::make_unique<QWidget>();
    m_window->resize(500, 300);
    auto* layout = new QVBoxLayout(m_window.get());
    m_grid = new TVKOColorStringGrid(m_window.get());
    layout->addWidget(m_grid);
    m_grid->setColCount(4);
    m_grid->setRowCount(6);
    m_grid->setCells(0, 0, QStringLiteral("Endereço"));
    m_grid->setCells(1, 0, QStringLiteral("Tipo"));
    for (int row = 1; row < 6; ++row)
        m_grid->setCells(0, row, QString::number(row));
}

void TestColorGrid::modelStaysConsistent() {
    ColorGridModel* model = m_grid->gridModel();
    // The tester listens to the model's signals until the end of the test, so the resizing below
    // is also checked for rows and columns announced wrongly.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // One of the six rows is fixed and serves as the header.
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Endereço"));
    QCOMPARE(model->data(model->index(2, 0)).toString(), QStringLiteral("3"));

    m_grid->setCheckBoxColumns(QStringLiteral("2"));
    // A lower case x counts as ticked too. Grid cell (2, 3) is model index (2, 2).
    m_grid->setCells(2, 3, QStringLiteral("x"));
    QCOMPARE(model->index(2, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A check box cell offers no display text, otherwise the x would be painted beside the box.
    QVERIFY(!model->index(2, 2).data(Qt::DisplayRole).isValid());
    QVERIFY(model->flags(model->index(2, 2)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model->flags(model->index(2, 0)) & Qt::ItemIsSelectable));

    m_grid->setRowCount(40);
    m_grid->setColCount(9);
    // The last cell of 40 rows and 9 columns is (8, 39), which is row 38 in the model.
    m_grid->setCells(8, 39, QStringLiteral("last"));
    QCOMPARE(model->index(38, 8).data().toString(), QStringLiteral("last"));
    m_grid->setRowCount(3);
    m_grid->setColCount(2);
    QCOMPARE(model->rowCount(), 2);
    // Without a fixed row the titles become an ordinary first row: the model grows from 2 rows to
    // 3.
    m_grid->setFixedRows(0);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Endereço"));
    // Just the first fixed row moves into the header. The second stays in the model as a row that
    // cannot be selected, so 3 grid rows still give 2 model rows.
    m_grid->setFixedRows(2);
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsSelectable));
    // Editing through the model lands in the grid's own cells: model row 1 is grid row 2.
    QVERIFY(model->setData(model->index(1, 1), QStringLiteral("v")));
    QCOMPARE(m_grid->cells(1, 2), QStringLiteral("v"));
    // The row count cannot drop below the fixed rows, of which there are 2 now.
    m_grid->setRowCount(0);
    QCOMPARE(m_grid->rowCount(), 2);
}

void TestColorGrid::checkBoxColumnsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("columns");

    // Anything that is not a digit separates numbers, so x12 gives 12. Numbers above 255 are left
    // out, here 300.
    QTest::newRow("runs of digits") << "1,3 x12;300" << QList<int>{1, 3, 12};
    QTest::newRow("empty") << "" << QList<int>{};
    QTest::newRow("the last column") << "255 256" << QList<int>{255};
    QTest::newRow("leading zeros") << "007" << QList<int>{7};
    QTest::newRow("no digits") << "abc" << QList<int>{};
    // A run too long for an integer is dropped whole and not cut to a number that would fit.
    QTest::newRow("very long run") << "123456789012345678901" << QList<int>{};
    QTest::newRow("repeated") << "4;4" << QList<int>{4};
}

void TestColorGrid::checkBoxColumnsText() {
    QFETCH(QString, text);
    QFETCH(QList<int>, columns);
    // Starting from column 9 shows that a new text replaces the old set: an added one would still
    // hold 9.
    m_grid->setCheckBoxColumns(QStringLiteral("9"));
    m_grid->setCheckBoxColumns(text);
    // The columns come from a set in no fixed order, so they are sorted before the comparison.
    QList<int> got = m_grid->gridModel()->checkBoxColumns().values();
    std::sort(got.begin(), got.end());
    QCOMPARE(got, columns);
    // The text is given back as it was set, so 007 keeps its zeros although it means column 7.
    QCOMPARE(m_grid->checkBoxColumns(), text);
}

void TestColorGrid::cellColours_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("gridFocused");
    QTest::addColumn<bool>("drawFocusSelected");
    QTest::addColumn<bool>("rowSelect");
    // Holds the name of a colour, since the base and highlight colours are known only once the
    // grid has its palette.
    QTest::addColumn<QString>("expected"); // base, alternate, title, highlight

    QTest::newRow("odd row") << 2 << 3 << false << false << false << false << "base";
    QTest::newRow("even row") << 2 << 2 << false << false << false << false << "alternate";
    // Row 2 would have the alternate colour, so this shows that the title colour of a fixed column
    // wins.
    QTest::newRow("fixed column") << 0 << 2 << false << false << false << false << "title";
    QTest::newRow("selected, grid without focus") << 2 << 2 << true << false << false << false << "highlight";
    // The focused cell keeps its row colour even though it is selected. The next two rows name the
    // settings that highlight it after all.
    QTest::newRow("focused cell") << 2 << 2 << true << true << false << false << "alternate";
    QTest::newRow("focused cell drawn selected") << 2 << 3 << true << true << true << false << "highlight";
    QTest::newRow("focused cell in a row selection")
        << 2 << 3 << true << true << false << true << "highlight";
    // The click goes to column 2 and the pixel is taken from column 3, so the highlight must cover
    // the whole row.
    QTest::newRow("rest of a selected row") << 3 << 2 << true << true << false << true << "highlight";
}

void TestColorGrid::cellColours() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, current);
    QFETCH(bool, gridFocused);
    QFETCH(bool, drawFocusSelected);
    QFETCH(bool, rowSelect);
    QFETCH(QString, expected);
    StyleColorGrid(m_grid);
    m_grid->setDrawFocusSelected(drawFocusSelected);
    if (rowSelect)
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    showWindow();
    if (current) {
        // The click selects the cell (or its row) and makes it the current one, as a user would.
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->cellRect(2, row).center());
        QCOMPARE(m_grid->currentIndex(), m_grid->gridModel()->indexOf(2, row));
    }
    if (gridFocused) {
        m_grid->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(m_grid->hasFocus());
    } else {
        // The click may have given the grid the focus, so it is taken away explicitly.
        m_grid->clearFocus();
        QTRY_VERIFY(!m_grid->hasFocus());
    }
    // Base and highlight depend on the platform's style and are read from the grid. The active
    // group also applies without grid focus, as the window stays active.
    const QPalette p = m_grid->palette();
    const QHash<QString, QColor> colours{{"base", p.color(QPalette::Active, QPalette::Base)},
                                         {"alternate", kAlternate},
                                         {"title", kTitle},
                                         {"highlight", p.color(QPalette::Active, QPalette::Highlight)}};
    QCOMPARE(pixelOf(m_grid, col, row), colours.value(expected));
}

void TestColorGrid::houseStyleReachesTheGrid() {
    // The form-wide house style reaches the grid as any table view's alternating rows.
    StyleComponents(m_window.get());
    QCOMPARE(m_grid->alternatingRowColor(), kAlternate);
    showWindow();
    QCOMPARE(pixelOf(m_grid, 1, 2), kAlternate);
    QCOMPARE(pixelOf(m_grid, 1, 3), m_grid->palette().color(QPalette::Active, QPalette::Base));

    // An invalid colour switches the alternation off, and even rows fall back to the base colour.
    m_grid->setAlternatingRowColor(QColor());
    QVERIFY(!m_grid->alternatingRowColor().isValid());
    QCOMPARE(pixelOf(m_grid, 1, 2), m_grid->palette().color(QPalette::Active, QPalette::Base));
}

// The callback gets font, text colour and brush by reference after the grid has filled them in, so
// what it writes is what gets painted and what it leaves alone stays.
void TestColorGrid::cellColourHookHasTheLastWord() {
    StyleColorGrid(m_grid);
    QList<std::tuple<int, int, bool>> seen;
    m_grid->setOnGetCellColor([&](TVKOColorStringGrid* grid, int row, QFont& font, QColor& fontColor,
                                  QBrush& brush, const GridDrawState& state, int col) {
        QCOMPARE(grid, m_grid);
        seen << std::make_tuple(col, row, state.fixed);
        if (col == 1 && row == 2) {
            brush = QBrush(Qt::red);
            fontColor = Qt::yellow;
            font.setItalic(true);
        }
    });
    showWindow();
    QCOMPARE(pixelOf(m_grid, 1, 2), QColor(Qt::red));
    QCOMPARE(pixelOf(m_grid, 1, 4), kAlternate);
    // Cells of the fixed column pass through the callback as well, marked by state.fixed.
    QVERIFY(seen.contains(std::make_tuple(0, 2, true)));
    QVERIFY(seen.contains(std::make_tuple(1, 2, false)));
    // Text colour and italics are hard to read from pixels, so the look is asked for directly.
    // This runs the same callback outside of painting.
    const CellLook look = m_grid->cellLook(1, 2, {});
    QCOMPARE(look.fontColor, QColor(Qt::yellow));
    QVERIFY(look.font.italic());
}

// Ticking writes a capital X and unticking empties the cell. Any other text, such as sim, counts
// as unticked and is overwritten by the tick.
void TestColorGrid::checkBoxCells_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("after");

    QTest::newRow("tick") << "" << true << false << "X";
    QTest::newRow("untick lower case") << "x" << true << false << "";
    QTest::newRow("other text ticks") << "sim" << true << false << "X";
    QTest::newRow("refused") << "X" << false << false << "X";
    QTest::newRow("space key") << "" << true << true << "X";
}

void TestColorGrid::checkBoxCells() {
    QFETCH(QString, before);
    QFETCH(bool, allowed);
    QFETCH(bool, byKey);
    QFETCH(QString, after);
    m_grid->setCheckBoxColumns(QStringLiteral("0 2"));
    QList<QPair<int, int>> asked;
    // The callback decides through ok whether the cell may change; the grid asks it by row and
    // column.
    m_grid->setOnIsCheckable([&](TVKOColorStringGrid*, int row, bool& ok, int col) {
        asked << qMakePair(col, row);
        ok = allowed;
    });
    m_grid->setCells(2, 3, before);
    showWindow();
    // A point near the corner, away from the centred box, shows that a click anywhere in the cell
    // toggles it.
    const QPoint inCell = m_grid->cellRect(2, 3).topLeft() + QPoint(3, 3);
    if (byKey) {
        // Clicking the target would already toggle it, so the click goes to column 3. That is the
        // last column: Right stays there and Left moves to column 2 without changing its text.
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->cellRect(3, 3).center());
        QTest::keyClick(m_grid, Qt::Key_Right);
        QTest::keyClick(m_grid, Qt::Key_Left);
        QCOMPARE(m_grid->currentIndex(), m_grid->gridModel()->indexOf(2, 3));
        QTest::keyClick(m_grid, Qt::Key_Space);
    } else {
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, inCell);
    }
    QCOMPARE(m_grid->cells(2, 3), after);
    QVERIFY(asked.contains(qMakePair(2, 3)));
    // A fixed column is never a check box, even when named.
    m_grid->setCells(0, 3, QStringLiteral("3"));
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->cellRect(0, 3).center());
    QCOMPARE(m_grid->cells(0, 3), QStringLiteral("3"));
}

// Compares a ticked and an unticked cell within one image, so no reference picture is needed and
// the look of the platform's check box does not matter.
void TestColorGrid::checkBoxIsDrawnCentred() {
    m_grid->setCheckBoxColumns(QStringLiteral("2"));
    m_grid->setCells(2, 3, QStringLiteral("X"));
    m_grid->setCells(2, 5, QString());
    m_grid->setCells(1, 3, QStringLiteral("X"));
    showWindow();
    const QImage image = m_grid->viewport()->grab().toImage();
    const QRect ticked = m_grid->cellRect(2, 3);
    const QRect unticked = m_grid->cellRect(2, 5);
    // The part is given relative to the cell's corner, so one rectangle serves both cells.
    const auto region = [&image](const QRect& cell, const QRect& part) {
        return image.copy(part.translated(cell.topLeft()));
    };
    // For a cell of 64 by 24 the square starts at (27, 7) and the margin below covers x from 1 to
    // 25. The tick has to fall in the first and leave the second alone.
    const QRect centre((ticked.width() - 10) / 2, (ticked.height() - 10) / 2, 10, 10);
    const QRect margin(1, 1, centre.left() - 2, ticked.height() - 2);
    QVERIFY(region(ticked, centre) != region(unticked, centre));
    // Rows 3 and 5 share their colour, so outside the box the cells look alike.
    QCOMPARE(region(ticked, margin), region(unticked, margin));
    // The same text in a plain column is text, not a box.
    QCOMPARE(m_grid->gridModel()->indexOf(1, 3).data().toString(), QStringLiteral("X"));
}

void TestColorGrid::titleFontStopsParentFont() {
    QFont parentFont = m_window->font();
    parentFont.setPointSize(parentFont.pointSize() + 3);
    m_window->setFont(parentFont);
    // Before a title font is set, the grid follows the font of its parent like other widgets.
    QCOMPARE(m_grid->font().pointSize(), parentFont.pointSize());

    QFont title = m_grid->font();
    title.setBold(true);
    m_grid->setTitleFont(title);
    QCOMPARE(m_grid->gridModel()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>(), title);
    // The title font is used for the header and for the cells of the fixed column alike.
    QCOMPARE(m_grid->gridModel()->index(1, 0).data(Qt::FontRole).value<QFont>(), title);

    QFont larger = parentFont;
    larger.setPointSize(parentFont.pointSize() + 5);
    m_window->setFont(larger);
    // Setting the title font has cut the link to the parent. If the parent went from 12 to 17
    // points, the grid would stay at 12.
    QCOMPARE(m_grid->font().pointSize(), parentFont.pointSize());
}

QTEST_MAIN(TestColorGrid)
#include "tst_colorgrid.moc"
