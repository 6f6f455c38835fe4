#pragma once

#include <QString>
#include <QtGlobal>

// How an element is written: an OPEN command or status request, or a statement written as it
// stands (a time condition, a delay).
enum TypeId { tpOpen = 0, tpCustom = 1 };

// One compiled condition or action: the frames and script texts of one working-table row and
// the numbers of the script variables declared for them.
struct Elemento
{
    QString COSA; // condition: the WHAT catalogue key
    qint32 Param5 = 0;
    qint32 Param4 = 0;
    qint32 Param3 = 0; // threshold of a value condition
    qint32 Param2 = 0; // comparison code of a value condition (1..4)
    qint32 Param1 = 0;
    QString DOVE;        // WHERE of a value condition
    qint32 IDObject = 0; // catalogue object
    TypeId IDType = tpOpen;
    qint32 IDStatus = 0;    // number of the condition's flag $V
    qint32 IDRXStatus = 0;  // number of the $S receiving the device's answer
    QString OpenValue;      // action: the OPEN frame or the statement
    qint32 IDOpenValue = 0; // number of the $S holding OpenValue, 0 when none
    QString AnsReqStatus;   // condition: the expected answer
    qint32 IDAnsReqStatus = 0;
    qint32 IDReqStatus = 0;
    QString ReqStatus;   // condition: the status request, or the time text
    QString Key;         // the row's ID as text
    qint32 Position = 0; // place in its area (ORDINE), for messages
};
