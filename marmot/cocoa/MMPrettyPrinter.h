/*
 * Declares a visitor that collects its output in a string, which getResult returns as a copy. The
 * indent level and its tab string are changed together through setIndentLevel.
 */
#pragma once
// Data visitor that prints values and nested containers as indented text.

#include <string>

#include "marmot/cocoa/MMDataVisitor.h"

namespace marmot {

class MMPrettyPrinter : public MMDataVisitor {
public:
    MMPrettyPrinter(int indentLevel = 0);

    virtual void clear();
    virtual std::string getResult();

    void visitObject(const MMObject* p) override;
    void visit(const MMBool* p) override;
    void visit(const MMInteger* p) override;
    void visit(const MMFloat* p) override;
    void visit(const MMDouble* p) override;
    void visit(const MMString* p) override;
    void visit(const MMArray* p) override;
    void visit(const MMDictionary* p) override;
    void visit(const MMSet* p) override;

private:
    void setIndentLevel(int indentLevel);

    int _indentLevel;
    // One tab for each level, kept ready because it is appended for each line of a container.
    std::string _indentStr;
    std::string _result;
};

}  // namespace marmot
