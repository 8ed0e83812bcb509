#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace q4726 {

// Serial and modem receive: frames are cut at their flags. Bytes outside a frame are dropped; a frame may
// stretch over any number of data events, and one event may close several frames.
class SerialReassembler {
public:
    // Takes the bytes of one data event and gives every frame they closed, start and end flag included.
    QList<QByteArray> feed(QByteArrayView bytes);
    void clear();
    bool frameOpen() const { return m_open; }
    qsizetype buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    bool m_open = false;
};

// TCP/IP receive: packets are cut by the length in their first two bytes. Complete packets are taken off the
// front and whatever follows them is kept for the next event, so two replies in one segment are both seen. A
// declared length too short for any packet cannot be resynchronised: it is reported and the buffer cleared.
class TcpReassembler {
public:
    struct Item {
        QByteArray packet; // empty for a length error
        bool lengthError = false;
    };

    QList<Item> feed(QByteArrayView bytes);
    void clear() { m_buffer.clear(); }
    qsizetype buffered() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
};

} // namespace q4726
