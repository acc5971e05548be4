// Runs a console suite with libxml2 set up and cleaned up once, as the program does.
#include <gtest/gtest.h>
#include <libxml/parser.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    xmlInitParser();
    const int result = RUN_ALL_TESTS();
    xmlCleanupParser();
    return result;
}
