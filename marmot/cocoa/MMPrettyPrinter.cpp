/*
 * Turns a value or a tree of containers into text by double dispatch: acceptVisitor on an object
 * calls back the visit overload for its type, which appends to the result. Containers raise the
 * indent level, give each member a fresh printer at that level, append its text and lower the
 * level again. Results accumulate over visits until clear is called.
 */
#include "marmot/cocoa/MMPrettyPrinter.h"

#include <cstdio>

#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMBool.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMDouble.h"
#include "marmot/cocoa/MMFloat.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMSet.h"
#include "marmot/cocoa/MMString.h"

namespace marmot {

MMPrettyPrinter::MMPrettyPrinter(int indentLevel) { setIndentLevel(indentLevel); }

// Drops the text but keeps the indent level, so the printer can be used again at the same depth.
void MMPrettyPrinter::clear() { _result.clear(); }

std::string MMPrettyPrinter::getResult() { return _result; }

// Objects whose class keeps MMObject's acceptVisitor arrive here and are shown by address.
void MMPrettyPrinter::visitObject(const MMObject* p)
{
    char buf[50] = {0};
    snprintf(buf, sizeof(buf), "%p", (const void*)p);
    _result += buf;
}

void MMPrettyPrinter::visit(const MMBool* p) { _result += p->getValue() ? "true" : "false"; }

void MMPrettyPrinter::visit(const MMInteger* p)
{
    char buf[50] = {0};
    snprintf(buf, sizeof(buf), "%d", p->getValue());
    _result += buf;
}

void MMPrettyPrinter::visit(const MMFloat* p)
{
    // The largest float has 39 digits before the point; with sign, point, six decimals and the
    // terminating zero that makes 48 characters, so 64 are enough.
    char buf[64] = {0};
    snprintf(buf, sizeof(buf), "%f", p->getValue());
    _result += buf;
}

void MMPrettyPrinter::visit(const MMDouble* p)
{
    // A large double takes hundreds of digits in "%f" form.
    char buf[400] = {0};
    snprintf(buf, sizeof(buf), "%lf", p->getValue());
    _result += buf;
}

void MMPrettyPrinter::visit(const MMString* p) { _result += p->getCString(); }

// Starts on a new line so that a nested container opens below its index or key. At level 0, the
// strings a and b give the lines "<array>", "00: a", "01: b" and "</array>", with the middle two
// indented by one tab.
void MMPrettyPrinter::visit(const MMArray* p)
{
    _result += "\n";
    _result += _indentStr;
    _result += "<array>\n";

    setIndentLevel(_indentLevel + 1);
    MMObject* obj = nullptr;
    int i = 0;
    char buf[50] = {0};
    MMARRAY_FOREACH(p, obj)
    {
        if (i > 0) _result += "\n";
        snprintf(buf, sizeof(buf), "%02d: ", i);
        _result += _indentStr;
        _result += buf;
        // A separate printer starts at the raised level, so a nested container indents from there
        // and its own level changes do not touch this one.
        MMPrettyPrinter v(_indentLevel);
        obj->acceptVisitor(v);
        _result += v.getResult();
        i++;
    }
    // Must balance the raise above, or the closing tag and later output would be indented too far.
    setIndentLevel(_indentLevel - 1);

    _result += "\n";
    _result += _indentStr;
    _result += "</array>";
}

void MMPrettyPrinter::visit(const MMDictionary* p)
{
    _result += "\n";
    _result += _indentStr;
    _result += "<dict>\n";

    setIndentLevel(_indentLevel + 1);
    MMDictElement* element = nullptr;
    bool bFirstElement = true;
    MMDICT_FOREACH(p, element)
    {
        // The line break goes before each entry but the first, because the text after the loop
        // adds the one that follows the last entry. An empty dictionary therefore shows a blank
        // line between its tags.
        if (!bFirstElement) _result += "\n";
        // Built as a string: a long key must not be cut by a fixed buffer.
        _result += _indentStr;
        _result += element->getStrKey();
        _result += ": ";
        MMPrettyPrinter v(_indentLevel);
        element->getObject()->acceptVisitor(v);
        _result += v.getResult();
        bFirstElement = false;
    }
    setIndentLevel(_indentLevel - 1);

    _result += "\n";
    _result += _indentStr;
    _result += "</dict>";
}

void MMPrettyPrinter::visit(const MMSet* p)
{
    _result += "\n";
    _result += _indentStr;
    _result += "<set>\n";

    setIndentLevel(_indentLevel + 1);
    int i = 0;
    // begin and end are not const members, so the cast is needed to walk the set; the loop does
    // not change it. Members come in address order, which may differ between runs.
    MMSet* tmp = const_cast<MMSet*>(p);
    for (MMSetIterator it = tmp->begin(); it != tmp->end(); ++it, ++i) {
        if (i > 0) _result += "\n";
        _result += _indentStr;
        MMPrettyPrinter v(_indentLevel);
        (*it)->acceptVisitor(v);
        _result += v.getResult();
    }
    setIndentLevel(_indentLevel - 1);

    _result += "\n";
    _result += _indentStr;
    // Unlike the array and dictionary forms, this one ends with a line break.
    _result += "</set>\n";
}

void MMPrettyPrinter::setIndentLevel(int indentLevel)
{
    _indentLevel = indentLevel;
    // Rebuilt from nothing, so the level can go down as well as up; zero or a negative level gives
    // no tabs.
    _indentStr.clear();
    for (int i = 0; i < _indentLevel; ++i) {
        _indentStr += "\t";
    }
}

}  // namespace marmot
