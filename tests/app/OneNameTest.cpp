// A name is one name however it was typed or pasted: a blank at either end (space, tab, no-break or
// full-width space) or a character that shows nothing (the Hangul fillers, the grapheme joiner, the
// zero-width space) makes no other name. Each register and quick-add stores the name as it shows,
// the customer's "고객 중복" question and the oil's own-name rule see it as the name it is, and the
// searches find it, also where an earlier build stored it as it was pasted. On the dealer's folder as
// the program made it, started in its second year.
#include "app/Startup.h"
#include "core/CoreFixture.h"
#include "core/DataFolderLock.h"
#include "core/Global.h"
#include "customers/CustomerStore.h"
#include "customers/frmClientList.h"
#include "customers/frmNewClient.h"
#include "platform/shell/Clock.h"
#include "platform/ui/Forms.h"
#include "stock/ChargeStore.h"
#include "stock/OilStore.h"
#include "stock/frmChargeList.h"
#include "stock/frmNewCharge.h"
#include "stock/frmNewOil.h"
#include "stock/frmOilList.h"
#include "stock/frmOiler.h"
#include "support/AppFolderTest.h"
#include "support/DealerFolder.h"
#include "support/QuickAdd.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <functional>

namespace one_name_test {

namespace {

// How a name came to hold what shows nothing.
struct Dressing
{
    const char* what;
    std::function<QString(const QString&)> dress;
};

QString inside(const QString& name, char16_t c)
{
    return name.left(1) + QChar(c) + name.mid(1);
}

const QList<Dressing>& dressings()
{
    static const QList<Dressing> all = {
        { "a space before", [](const QString& n) { return QStringLiteral(" ") + n; } },
        { "a space after", [](const QString& n) { return n + QStringLiteral(" "); } },
        { "a tab before", [](const QString& n) { return QStringLiteral("\t") + n; } },
        { "a no-break space after", [](const QString& n) { return n + QChar(0x00A0); } },
        { "a full-width space before and after",
            [](const QString& n) { return QChar(0x3000) + n + QChar(0x3000); } },
        { "the choseong filler inside", [](const QString& n) { return inside(n, 0x115F); } },
        { "the jungseong filler inside", [](const QString& n) { return inside(n, 0x1160); } },
        { "the Hangul filler after", [](const QString& n) { return n + QChar(0x3164); } },
        { "the grapheme joiner inside", [](const QString& n) { return inside(n, 0x034F); } },
        { "a zero-width space and a space before",
            [](const QString& n) { return QStringLiteral("\u200B ") + n; } },
    };
    return all;
}

// A register or quick-add given the name as typed: the code of what it stored, 0 when nothing.
struct Entry
{
    const char* what;
    const char* table;
    const char* column;
    std::function<qint32(const QString& typed)> enter;
};

qint32 stored(const StoreResult& r)
{
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.ok ? r.code : 0;
}

// The customer register as its 저장 goes: the duplicate check, then the store.
qint32 registerCustomer(const QString& typed, int section)
{
    CustomerStore store(ActiveDB);
    if (store.CheckField(0, {}, typed, {}, quint8(section)) != CustomerStore::CheckGoOn) return 0;
    CustomerInput in;
    in.section = section;
    in.cName = typed;
    return stored(store.Save(in));
}

qint32 registerOil(const QString& typed)
{
    OilInput in;
    in.name = typed;
    in.cost = QStringLiteral("950");
    in.sale = QStringLiteral("1250");
    in.initQty = in.stock = QStringLiteral("300");
    return stored(OilStore(ActiveDB).SaveNew(in));
}

// The dispenser register by its keys: F2, the name pasted, Enter, the oil kind, Enter, OK.
qint32 registerDispenser(const QString& typed)
{
    ModalScript strips([](QDialog* d) { d->reject(); });
    frmOiler* w = ui::Forms::get<frmOiler>();
    w->InitForm();
    drive::showActive(w);
    drive::press(Qt::Key_F2);
    auto* box = qobject_cast<QLineEdit*>(drive::focused());
    EXPECT_NE(box, nullptr) << "the register's name box has not the focus";
    if (!box) return 0;
    drive::paste(box, typed, drive::Paste::CtrlV);
    drive::press(Qt::Key_Return);
    drive::typeText(QStringLiteral("실내등유"));
    drive::press(Qt::Key_Return);
    drive::press(Qt::Key_Return);
    QApplication::processEvents();
    ui::Forms::destroyAll();
    return ActiveDB->scalar(QStringLiteral("SELECT max(Code) FROM Oiler")).toInt();
}

const QList<Entry>& entries()
{
    static const QList<Entry> all = {
        { "customer register", "Customer", "C_Name",
            [](const QString& t) { return registerCustomer(t, CuGeneral); } },
        { "supplier register", "Customer", "C_Name",
            [](const QString& t) { return registerCustomer(t, CuSupplier); } },
        { "staff and vehicle register", "Charge", "Name",
            [](const QString& t) {
                ChargeRow row;
                row.name = t;
                return stored(ChargeStore(ActiveDB).Insert(row));
            } },
        { "oil register", "Oil", "Name", registerOil },
        { "dispenser register", "Oiler", "Name", registerDispenser },
        { "customer quick-add", "Customer", "C_Name",
            [](const QString& t) {
                return quick_add::Save<frmNewClient>([&](frmNewClient* w) { w->InitForm(t, 1, 0); },
                    [](frmNewClient* w) { w->cmdSave_Click(); });
            } },
        { "supplier quick-add", "Customer", "C_Name",
            [](const QString& t) {
                return quick_add::Save<frmNewClient>([&](frmNewClient* w) { w->InitForm(t, 0, 0); },
                    [](frmNewClient* w) { w->cmdSave_Click(); });
            } },
        { "staff and vehicle quick-add", "Charge", "Name",
            [](const QString& t) {
                return quick_add::Save<frmNewCharge>(
                    [&](frmNewCharge* w) { w->InitForm(t); }, [](frmNewCharge* w) { w->btnSave_Click(); });
            } },
        { "oil quick-add", "Oil", "Name",
            [](const QString& t) {
                return quick_add::Save<frmNewOil>(
                    [&](frmNewOil* w) {
                        w->InitForm(t, 1);
                        w->txtInput[1]->setText(QStringLiteral("200"));
                    },
                    [](frmNewOil* w) { w->btnSave_Click(); });
            } },
    };
    return all;
}

std::string entryName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = { "CustomerRegister", "SupplierRegister", "StaffAndVehicleRegister",
        "OilRegister", "DispenserRegister", "CustomerQuickAdd", "SupplierQuickAdd", "StaffAndVehicleQuickAdd",
        "OilQuickAdd" };
    return names[info.param];
}

const QString kDuplicateName = QStringLiteral("이미 등록된 상호명입니다.\r\n등록하시겠습니까?");
const QString kDuplicateTitle = QStringLiteral("고객 중복");

class OneNameTest : public dealer_folder::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dealer_folder::Test::SetUp());
        ASSERT_NO_FATAL_FAILURE(dealer_folder::StartOn(m_app, QDate(2027, 1, 6)));
    }

    static int count(const QString& sql, const QVariantList& params = {})
    {
        return ActiveDB->scalar(sql, params).toInt();
    }

    TerminateCatcher m_ending;
};

class EachEntry : public OneNameTest, public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(EachEntry, StoresTheNameAsItShows)
{
    const Entry& entry = entries().at(GetParam());
    int n = 0;
    for (const Dressing& d : dressings()) {
        // A name of its own each time: the oil's entries take a name already there as that oil.
        const QString name = QStringLiteral("새이름") + QChar(u'가' + n++);
        const QString typed = d.dress(name);
        SCOPED_TRACE(std::string(entry.what) + ", " + d.what);
        ScriptedResponder noBox;
        const qint32 code = entry.enter(typed);
        ASSERT_GT(code, 0) << "nothing stored";
        EXPECT_EQ(ActiveDB
                      ->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Code = ?")
                                   .arg(QString::fromLatin1(entry.column), QString::fromLatin1(entry.table)),
                          { code })
                      .toString(),
            name);
    }
}

INSTANTIATE_TEST_SUITE_P(OneNameTest, EachEntry, ::testing::Range(0, 9), entryName);

// Typed or pasted with what shows nothing, the name of a customer or a supplier already registered
// is asked about; an earlier build's name stored so is asked about when typed plainly. 아니오 stores
// nothing.
TEST_F(OneNameTest, TheSameNameAsksBeforeAnotherCustomerOrSupplier)
{
    struct Path
    {
        const char* what;
        int section;
        const char* registered;
        std::function<qint32(const QString&)> enter;
    };
    const QList<Path> paths = {
        { "customer register", CuGeneral, "한빛상회",
            [](const QString& t) { return registerCustomer(t, CuGeneral); } },
        { "supplier register", CuSupplier, "동해정유",
            [](const QString& t) { return registerCustomer(t, CuSupplier); } },
        { "customer quick-add", CuGeneral, "한빛상회", entries().at(5).enter },
        { "supplier quick-add", CuSupplier, "동해정유", entries().at(6).enter },
    };
    const int customers = count(QStringLiteral("SELECT count(*) FROM Customer"));
    for (const Path& p : paths) {
        const QString name = QString::fromUtf8(p.registered);
        const qint32 code = count(QStringLiteral("SELECT Code FROM Customer WHERE C_Name = ?"), { name });
        ASSERT_GT(code, 0);
        for (const Dressing& d : dressings()) {
            SCOPED_TRACE(std::string(p.what) + ", typed with " + d.what);
            ScriptedResponder asked;
            asked.expect(kDuplicateName, kDuplicateTitle, ui::Answer::No);
            EXPECT_EQ(p.enter(d.dress(name)), 0);
        }
        for (const Dressing& d : dressings()) {
            SCOPED_TRACE(std::string(p.what) + ", stored by an earlier build with " + d.what);
            ASSERT_EQ(ActiveDB->execute(QStringLiteral("UPDATE Customer SET C_Name = ? WHERE Code = ?"),
                          { d.dress(name), code }),
                1);
            ScriptedResponder asked;
            asked.expect(kDuplicateName, kDuplicateTitle, ui::Answer::No);
            EXPECT_EQ(p.enter(name), 0);
        }
        ASSERT_EQ(ActiveDB->execute(
                      QStringLiteral("UPDATE Customer SET C_Name = ? WHERE Code = ?"), { name, code }),
            1);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Customer")), customers)
        << "a customer stored after 아니오";
}

// An oil registered under its own name, however typed, is that oil; so is one whose name an earlier
// build stored as pasted.
TEST_F(OneNameTest, TheSameNameIsTheOneOil)
{
    const QString name = QStringLiteral("실내등유");
    for (const auto& enter : { entries().at(3).enter, entries().at(8).enter }) {
        for (const Dressing& d : dressings()) {
            SCOPED_TRACE(std::string("typed with ") + d.what);
            ScriptedResponder noBox;
            EXPECT_EQ(enter(d.dress(name)), 1);
        }
        for (const Dressing& d : dressings()) {
            SCOPED_TRACE(std::string("stored by an earlier build with ") + d.what);
            ASSERT_EQ(ActiveDB->execute(
                          QStringLiteral("UPDATE Oil SET Name = ? WHERE Code = 1"), { d.dress(name) }),
                1);
            ScriptedResponder noBox;
            EXPECT_EQ(enter(name), 1);
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Oil")), 1);
}

// The searches of the customers, the oils and the staff and vehicles find a name typed with what
// shows nothing, and one an earlier build stored so when it is typed plainly.
TEST_F(OneNameTest, TheSearchesFindTheName)
{
    const auto customersFound = [](const QString& typed) {
        const ClientQuery q = BuildClientQuery(typed, 1, 0);
        RsPtr rs = OpenDBOn(q.sql, ActiveDB, q.params);
        return rs && rs->recordCount() == 1 ? rs->value(QStringLiteral("Code")).toInt() : 0;
    };
    const auto staffFound = [](const QString& typed) {
        const ChargeQuery q = BuildChargeQuery(typed, 0);
        RsPtr rs = OpenDBOn(q.sql, ActiveDB, q.params);
        return rs && rs->recordCount() == 1 ? rs->value(QStringLiteral("Code")).toInt() : 0;
    };
    const auto oilFound = [](const QString& typed) {
        ModalScript strips([](QDialog* d) { d->reject(); });
        QLineEdit code;
        QLineEdit name;
        QLineEdit price;
        frmOilList* w = ui::Forms::get<frmOilList>();
        w->SetObject(&code, &name, &price);
        const PickAnswer answer = w->InitForm(typed);
        EXPECT_TRUE(answer != PickOne || name.text() == QStringLiteral("실내등유"))
            << "handed on as " << name.text().toStdString();
        ui::Forms::destroyAll();
        return answer == PickOne ? code.text().toInt() : 0;
    };
    struct Search
    {
        const char* what;
        const char* table;
        const char* column;
        qint32 code;
        const char* typed; // a part of the name, as the operator searches
        std::function<int(const QString&)> found;
    };
    const QList<Search> searches = {
        { "customer", "Customer", "C_Name", 1, "한빛상회", customersFound },
        { "staff", "Charge", "Name", 1, "김기사", staffFound },
        { "oil", "Oil", "Name", 1, "실내등유", oilFound },
    };
    for (const Search& s : searches) {
        const QString name = QString::fromUtf8(s.typed);
        const QString set = QStringLiteral("UPDATE %1 SET %2 = ? WHERE Code = ?")
                                .arg(QString::fromLatin1(s.table), QString::fromLatin1(s.column));
        for (const Dressing& d : dressings()) {
            SCOPED_TRACE(std::string(s.what) + ", typed with " + d.what);
            ScriptedResponder noBox;
            EXPECT_EQ(s.found(d.dress(name)), s.code);
        }
        for (const Dressing& d : dressings()) {
            SCOPED_TRACE(std::string(s.what) + ", stored by an earlier build with " + d.what);
            ASSERT_EQ(ActiveDB->execute(set, { d.dress(name), s.code }), 1);
            ScriptedResponder noBox;
            EXPECT_EQ(s.found(name), s.code);
            EXPECT_EQ(s.found(name.left(2)), s.code) << "by its first two letters";
        }
    }
}

} // namespace one_name_test
