/*
 * Supplies the fixed query for the recorded-answer tests and the comparison of the fields all
 * offers share. The query decides which items of an answer are searched and from where distances
 * are measured, so its values and the tests' expected numbers belong together.
 */
#include "ClassFilterTestSupport.h"

#include "QOR.Platform.Format.h"

namespace classtest {

TSearchQueryAll RecordedQuery()
{
    TSearchQueryAll q;
    // The caravan test counts on 12 being missing here, as one of its items has to be dropped for
    // that marketplace.
    q.Marketplaces = {1, 2, 5, 6, 13};
    // The expected distance of 505 km in the caravan and motorcycle tests is measured from this
    // point.
    q.UserLat = 48.137;
    q.UserLon = 11.575;
    return q;
}

void ExpectSharedFields(const TDataEntry& AOffer, const TDataEntry& AExpected)
{
    // Dates are compared as text to the second, so tiny rounding differences in the day count do
    // not matter. In this format nn stands for minutes, as mm is the month.
    const auto time = [](TDateTime ADate) {
        return qor::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), ADate, GermanFormatSettings);
    };
    EXPECT_EQ(AOffer.ID, AExpected.ID);
    EXPECT_EQ(AOffer.IntID, AExpected.IntID);
    EXPECT_EQ(AOffer.fMarketplace, AExpected.fMarketplace);
    EXPECT_EQ(time(AOffer.Date), time(AExpected.Date));
    EXPECT_EQ(AOffer.URL(), AExpected.URL());
    EXPECT_EQ(AOffer.PicURL, AExpected.PicURL);
    EXPECT_EQ(AOffer.Description, AExpected.Description);
    EXPECT_EQ(AOffer.Address, AExpected.Address);
    EXPECT_EQ(AOffer.Postalcode, AExpected.Postalcode);
    EXPECT_EQ(AOffer.City, AExpected.City);
    EXPECT_EQ(AOffer.Country, AExpected.Country);
    EXPECT_EQ(AOffer.Telephone, AExpected.Telephone);
    EXPECT_EQ(AOffer.Fax, AExpected.Fax);
    EXPECT_EQ(AOffer.Costs, AExpected.Costs);
    EXPECT_EQ(AOffer.OldCosts, AExpected.OldCosts);
    EXPECT_EQ(AOffer.CarLabel, AExpected.CarLabel);
    EXPECT_EQ(AOffer.Offeror, AExpected.Offeror);
    EXPECT_EQ(AOffer.IsMwSt, AExpected.IsMwSt);
    EXPECT_EQ(AOffer.IsVB, AExpected.IsVB);
    EXPECT_EQ(AOffer.Text, AExpected.Text);
    EXPECT_DOUBLE_EQ(AOffer.Lat, AExpected.Lat);
    EXPECT_DOUBLE_EQ(AOffer.Lon, AExpected.Lon);
    EXPECT_EQ(AOffer.Distance, AExpected.Distance);
    EXPECT_EQ(AOffer.HasChanged, AExpected.HasChanged);
    EXPECT_EQ(AOffer.SEID, AExpected.SEID);
    EXPECT_EQ(AOffer.HighlightVehicle, AExpected.HighlightVehicle);
    EXPECT_EQ(AOffer.HighlightColor, AExpected.HighlightColor);
}

} // namespace classtest
