/*
 * Cuts a byte stream into frames or packets and carries an unfinished one in m_buffer to the next
 * feed. Serial frames leave still escaped and with their CRC unchecked, ready for unframing.
 */
#include "comm/PacketReassembly.h"

#include "comm/PacketCodec.h"

namespace q4726 {

QList<QByteArray> SerialReassembler::feed(QByteArrayView bytes) {
    QList<QByteArray> frames;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        if (!m_open) {
            while (i < n && uint8_t(bytes[i]) != kFrameStart)
                ++i;
            if (i == n)
                break;
            m_buffer.append(bytes[i++]);
            m_open = true;
            continue;
        }
        // Inside a frame: everything up to the end flag belongs to it.
        qsizetype end = i;
        // A sender escapes 0x7C inside the content, so the first one found closes the frame.
        while (end < n && uint8_t(bytes[end]) != kFrameEnd)
            ++end;
        if (end == n) {
            m_buffer.append(bytes.sliced(i));
            break;
        }
        m_buffer.append(bytes.sliced(i, end - i + 1));
        frames.append(m_buffer);
        m_buffer.clear();
        m_open = false;
        i = end + 1;
    }
    return frames;
}

void SerialReassembler::clear() {
    m_buffer.clear();
    m_open = false;
}

QList<TcpReassembler::Item> TcpReassembler::feed(QByteArrayView bytes) {
    QList<Item> items;
    m_buffer.append(bytes);
    qsizetype start = 0;
    while (m_buffer.size() - start >= 2) {
        const int declared = DeclaredLength(QByteArrayView(m_buffer).sliced(start));
        // Packets already cut in this call stay in the list ahead of the error. A length of 0 let
        // through would never advance `start`.
        if (declared < kMinBodyLength) {
            items.append(Item{QByteArray(), true});
            m_buffer.clear();
            return items;
        }
        if (m_buffer.size() - start < declared)
            break;
        items.append(Item{m_buffer.mid(start, declared), false});
        start += declared;
    }
    // Removing once at the end moves the rest only once: packets of 5 and 8 bytes followed by 3
    // more leave those 3.
    if (start > 0)
        m_buffer.remove(0, start);
    return items;
}

} // namespace q4726
