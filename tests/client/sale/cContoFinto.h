#pragma once
// A bill slot taken, so that closing a bill under test does not end the
// till (and a fifth bill finds no room).

#include "client/startup/ui/bAvvioClient.h"

class cContoFinto : public client::cFinestraConto
{
public:
    void startMe(qint16, qint32, qint32, qint32, qint32) override {}
};
