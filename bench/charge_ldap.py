#!/usr/bin/env python3
# The load generator of the side-by-side comparison with an LDAP directory server (bench/README.md):
# CLIENTS clients at a time in a closed loop over 127.0.0.1, shared among PROCESSES processes, each
# connecting, binding (simple bind as DN_TEMPLATE % user, the users taken in turn), sending the unbind
# and closing once the bind's success is read, then starting again until SECONDS have passed. A
# handshake is timed from connect() to the bind's answer, as kz_bench times one from connect() to the
# login answer. Never run by the tests.
# usage: charge_ldap.py PORT CLIENTS SECONDS PROCESSES DN_TEMPLATE PASSWORD USERS
import multiprocessing, socket, sys, time

def ber_len(n):
    return bytes([n]) if n < 128 else bytes([0x81, n]) if n < 256 else bytes([0x82, n >> 8, n & 255])

def tlv(tag, value):
    return bytes([tag]) + ber_len(len(value)) + value

def bind_request(dn, pw):
    op = tlv(0x60, tlv(0x02, b"\x03") + tlv(0x04, dn.encode()) + tlv(0x80, pw.encode()))
    return tlv(0x30, tlv(0x02, b"\x01") + op)

UNBIND = bytes.fromhex("30050201024200")

def driver(port, clients, seconds, dn_tpl, pw, users, first, out):
    import selectors
    sel = selectors.DefaultSelector()
    lat = []
    end = time.monotonic() + seconds
    k = [first]
    def start():
        s = socket.socket(); s.setblocking(False)
        s.connect_ex(("127.0.0.1", port))
        st = {"t": time.monotonic(), "phase": 0, "buf": b""}
        sel.register(s, selectors.EVENT_WRITE, st)
    for _ in range(clients):
        start()
    while sel.get_map():
        for key, _ in sel.select(1.0):
            s, st = key.fileobj, key.data
            if st["phase"] == 0:  # connected: bind
                u = k[0] % users; k[0] += 1
                s.send(bind_request(dn_tpl % u, pw))
                st["phase"] = 1
                sel.modify(s, selectors.EVENT_READ, st)
                continue
            chunk = s.recv(4096)
            st["buf"] += chunk
            b = st["buf"]
            if not chunk:
                raise SystemExit("connection closed before the bind's answer")
            if len(b) < 2 or len(b) < 2 + b[1]:  # the answer's length is in short form
                continue
            if b"\x0a\x01\x00" not in b:  # resultCode success
                raise SystemExit("bind refused: %r" % b)
            s.send(UNBIND)
            sel.unregister(s); s.close()
            lat.append(time.monotonic() - st["t"])
            if time.monotonic() < end:
                start()
    out.put(lat)

if __name__ == "__main__":
    port, clients, seconds, procs = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
    dn_tpl, pw, users = sys.argv[5], sys.argv[6], int(sys.argv[7])
    q = multiprocessing.Queue()
    ps = [multiprocessing.Process(target=driver, args=(port, clients // procs + (i < clients % procs), seconds,
                                                       dn_tpl, pw, users, i * 97, q)) for i in range(procs)]
    t0 = time.monotonic()
    for p in ps: p.start()
    lat = sorted(sum((q.get() for _ in ps), []))
    for p in ps: p.join()
    dt = time.monotonic() - t0
    print("%d clients, %d processes: %.0f handshakes/s, median %.3f ms, p99 %.3f ms (%d in %.2f s)" % (
        clients, procs, len(lat) / dt, lat[len(lat) // 2] * 1e3, lat[int(len(lat) * 0.99)] * 1e3, len(lat), dt))
