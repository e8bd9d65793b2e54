#pragma once
// Walks objects by type: every object's acceptVisitor calls the overload for its class.

namespace marmot {

class MMObject;
class MMBool;
class MMInteger;
class MMFloat;
class MMDouble;
class MMString;
class MMArray;
class MMDictionary;
class MMSet;

class MMDataVisitor {
public:
    virtual ~MMDataVisitor() {}

    // Any object whose class has no overload of its own.
    virtual void visitObject(const MMObject* p) = 0;

    virtual void visit(const MMBool* p);
    virtual void visit(const MMInteger* p);
    virtual void visit(const MMFloat* p);
    virtual void visit(const MMDouble* p);
    virtual void visit(const MMString* p);
    virtual void visit(const MMArray* p);
    virtual void visit(const MMDictionary* p);
    virtual void visit(const MMSet* p);
};

}  // namespace marmot
