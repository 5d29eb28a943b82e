// A date or time field as assistive technology sees it: a number for its value that follows the
// field's moment (the day's number, the second of the day, or seconds since 1970 for both), set
// back within the field's range, and the text the field shows.
#include <QAccessible>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "display/Accessibility.h"

namespace {

struct Field {
    QAccessibleInterface* iface;
    QAccessibleValueInterface* value;
    QAccessibleTextInterface* text;
};

// Our interfaces are installed before the field is made: a widget keeps the interface it was
// first given.
class DateFieldAccessibility : public ::testing::Test {
protected:
    void SetUp() override { orv::InstallAccessibility(); }
};

Field Of(QWidget& edit) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&edit);
    EXPECT_NE(iface, nullptr);
    return {iface, iface ? iface->valueInterface() : nullptr, iface ? iface->textInterface() : nullptr};
}

TEST_F(DateFieldAccessibility, ADateFieldsValueIsTheDaysNumberAndFollowsEachStep) {
    QDateEdit edit(QDate(2100, 1, 31));
    edit.setDisplayFormat("MMM d, yyyy");
    const Field f = Of(edit);
    ASSERT_NE(f.value, nullptr);
    ASSERT_NE(f.text, nullptr);
    EXPECT_EQ(f.iface->role(), QAccessible::SpinBox);
    EXPECT_EQ(f.value->currentValue().toDouble(), static_cast<double>(QDate(2100, 1, 31).toJulianDay()));
    EXPECT_EQ(f.text->text(0, f.text->characterCount()), "Jan 31, 2100");
    EXPECT_EQ(f.iface->text(QAccessible::Value), "Jan 31, 2100");

    edit.setCurrentSection(QDateTimeEdit::MonthSection);
    edit.stepBy(1);
    EXPECT_EQ(f.value->currentValue().toDouble(), static_cast<double>(QDate(2100, 2, 28).toJulianDay()));
    EXPECT_EQ(f.text->text(0, f.text->characterCount()), "Feb 28, 2100");

    f.value->setCurrentValue(static_cast<double>(QDate(2101, 1, 1).toJulianDay()));
    EXPECT_EQ(edit.date(), QDate(2101, 1, 1));
}

TEST_F(DateFieldAccessibility, ATimeFieldsValueIsTheSecondOfTheDay) {
    QTimeEdit edit(QTime(13, 5, 7));
    const Field f = Of(edit);
    ASSERT_NE(f.value, nullptr);
    EXPECT_EQ(f.value->currentValue().toDouble(), 13 * 3600 + 5 * 60 + 7);
    EXPECT_EQ(f.value->minimumValue().toDouble(), 0);
    EXPECT_EQ(f.value->maximumValue().toDouble(), 86399.999);
    f.value->setCurrentValue(3600.0);
    EXPECT_EQ(edit.time(), QTime(1, 0));
}

// A number from outside is kept within the field's range, and one that is no number changes
// nothing.
TEST_F(DateFieldAccessibility, AValueFromOutsideIsKeptInTheFieldsRange) {
    QDateTimeEdit edit(QDateTime(QDate(2050, 6, 1), QTime(12, 0)));
    edit.setDateTimeRange(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QDateTime(QDate(2199, 12, 31), QTime(23, 59, 59)));
    const Field f = Of(edit);
    ASSERT_NE(f.value, nullptr);
    EXPECT_EQ(f.value->currentValue().toDouble(), static_cast<double>(edit.dateTime().toSecsSinceEpoch()));
    const struct {
        double number;
        QDateTime expected;
    } cases[] = {
        {1e300, edit.maximumDateTime()},
        {-1e300, edit.minimumDateTime()},
        {std::numeric_limits<double>::infinity(), edit.maximumDateTime()},
        {std::numeric_limits<double>::quiet_NaN(), edit.maximumDateTime()},  // unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        f.value->setCurrentValue(c.number);
        EXPECT_EQ(edit.dateTime(), c.expected);
    }
}

}  // namespace
