// The company-page converter over both start markers.
#include <gtest/gtest.h>

#include <string>

#include "company/company_pages.h"

namespace company_pages_test {

struct Case {
    const char* name;
    std::string body; // the page after its marker line
    std::string expected;
};

TEST(CompanyPageText, LinesOfRowsBreaksAndBlocksAfterTheMarker)
{
    const Case cases[] = {
        { "one cell", "<TR><TD>abc</TD></TR>", "abc\r\n" },
        { "two cells", "<TR><TD>a b</TD><TD>c</TD></TR>", "ab c\r\n" },
        { "full-width blank", "<TD>a　b</TD></TR>", "ab\r\n" },
        { "BR right after text", "x<BR>y</TD></TR>", "x y\r\n" },
        { "cell end then BR", "<TD>x</TD><BR>", "x\r\n" },
        { "lower-case br", "<TD>x</TD><br><TD>y</TD></TR>", "x y\r\n" },
        { "BR with attributes", "<TD>x</TD><BR clear=all><TD>y</TD></TR>", "x y\r\n" },
        { "blank lines", "<TD>a</TD><BR><BR><BR><BR><BR><TD>b</TD><BR>", "a\r\n\r\n\r\n\r\nb\r\n" },
        { "block ends", "<DIV>p</DIV><TABLE><TBODY><TR><TD>q</TD></TR></TBODY></TABLE>", "p q\r\n\r\n\r\n" },
        { "tail lost", "<TD>a</TD></TR>tail<B>", "a\r\n" },
    };
    for (std::string_view marker : { company::kCompanyPageMarker, company::kQuotePageMarker }) {
        for (const auto& c : cases) {
            const std::string page
                = "<HTML><BODY><TD>before</TD><BR><TD>" + std::string(marker) + " line</TD><BR>" + c.body;
            EXPECT_EQ(company::companypagetext(page, marker, false), c.expected) << marker << " " << c.name;
        }
    }
}

TEST(CompanyPageText, MarkerLineEndingsAndKeepAll)
{
    EXPECT_EQ(company::companypagetext("<TD>a</TD></TR><TD>b</TD></TR>", company::kCompanyPageMarker, false), "");
    EXPECT_EQ(
        company::companypagetext("<TD>a</TD></TR><TD>b</TD></TR>", company::kCompanyPageMarker, true), "a\r\nb\r\n");
    const std::string lines[]
        = { "<TD>ニュース</TD></TR>\r\n<TD>a</TD>\r\n</TR>\r\n", "<TD>ニュース</TD></TR>\n<TD>a</TD>\n</TR>\n",
              "<TD>ニュース</TD></TR>\r<TD>a</TD>\r</TR>\r", "<TD>ニュース</TD></TR>\t<TD>\ta</TD></\nTR>" };
    for (const std::string& page : lines)
        EXPECT_EQ(company::companypagetext(page, company::kCompanyPageMarker, false), "a\r\n") << page;
    // The quote marker does not start the company pages' text, nor the other way round.
    EXPECT_EQ(
        company::companypagetext("<TD>株価サーチ：</TD></TR><TD>a</TD></TR>", company::kCompanyPageMarker, false), "");
}

} // namespace company_pages_test
