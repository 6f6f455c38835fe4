#pragma once

#include <QtGlobal>

// Catalogue object ids and message label ids that several steps of the compiler test for.

// Catalogue objects (ANA_OGGETTI.ID_OBJ).
constexpr qint32 kObjTimeOfDay = 8;
constexpr qint32 kObjStatement = 9;
constexpr qint32 kObjTime = 23;
constexpr qint32 kObjNoWhere28 = 28;
constexpr qint32 kObjTempProbe = 31;
constexpr qint32 kObjNoWhere33 = 33;
constexpr qint32 kObjSigned34 = 34;
constexpr qint32 kObjSigned37 = 37;
constexpr qint32 kObjValue = 38;
constexpr qint32 kObjNoWhere39 = 39;
constexpr qint32 kObjNoWhere41 = 41;
constexpr qint32 kObjDimmer42 = 42;
constexpr qint32 kObjDimmer43 = 43;
constexpr qint32 kObjDimmer44 = 44;
constexpr qint32 kObjRandomDelay = 45;
constexpr qint32 kObjClock48 = 48;

// Labels of the compiler's messages.
constexpr int kLabelInvalidValue = 1034;
// What made a typed value invalid: a double quote, a line break, "//".
constexpr int kLabelHoldsQuote = 1720;
constexpr int kLabelHoldsLineBreak = 1721;
constexpr int kLabelHoldsComment = 1722;
constexpr int kLabelFile = 1587;
constexpr int kLabelDescription = 1588;
constexpr int kLabelNotCompiled = 1591;
constexpr int kLabelStartTrigger = 1619;
constexpr int kLabelStopTrigger = 1620;
constexpr int kLabelIfCondition = 1621;
constexpr int kLabelAction = 1624;
constexpr int kLabelIfNot = 1637;
constexpr int kLabelElse = 1639;
