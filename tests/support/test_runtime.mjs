// A scriptable stand-in for the agent runtime, for host tests. It records how it was started, then runs
// the steps of TAVRELIN_TEST_PLAN (a JSON array) in order:
//   {"out": text} / {"err": text}  one line on stdout / stderr, written synchronously so order is kept
//   {"sleep": ms}                  pause
//   {"exit": code}                 end with that exit code
//   {"pidfile": true}              write sidecar.pid ({pid, socketPath}) into TAVRELIN_DATA_DIR
//   {"listen": true}               serve TAVRELIN_SOCKET: ipc.hello checks the token, other requests echo;
//                                  `test.notify` first writes each of params.events as a notification line,
//                                  `test.delay` echoes after params.ms, `test.never` is never answered,
//                                  `test.cut` answers text with a lone surrogate, `test.garbled` answers a
//                                  reply line that is not JSON but whose id can be read, `test.raw` writes
//                                  params.text as it is as an event and then as the result
//   {"hang": true}                 stay alive until killed
// With TAVRELIN_TEST_REQUESTS set, the method of every request served is appended to that file, one a line.
// Without a plan it writes the pid file and stays alive. The record ({argv, execPath, env, pid, cwd}) goes
// to TAVRELIN_TEST_RECORD, else to test-runtime.json in TAVRELIN_DATA_DIR.
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

const env = process.env;
const dataDir = env.TAVRELIN_DATA_DIR ?? '.';

function writeAtomically(file, text) {
    const temp = `${file}.${process.pid}.tmp`;
    fs.writeFileSync(temp, text);
    fs.renameSync(temp, file);
}

const recordPath = env.TAVRELIN_TEST_RECORD || path.join(dataDir, 'test-runtime.json');
writeAtomically(
    recordPath,
    JSON.stringify(
        {argv : process.argv, execPath : process.execPath, env, pid : process.pid, cwd : process.cwd()}),
);

function serve() {
    const socketPath = env.TAVRELIN_SOCKET;
    try {
        fs.unlinkSync(socketPath);
    } catch {
    }
    const server = net.createServer((connection) => {
        let buffered = '';
        connection.on('data', (chunk) => {
            buffered += chunk.toString('utf8');
            let newline;
            while ((newline = buffered.indexOf('\n')) >= 0) {
                const line = buffered.slice(0, newline);
                buffered = buffered.slice(newline + 1);
                let request;
                try {
                    request = JSON.parse(line);
                } catch {
                    continue;
                }
                if (request.kind !== 'req')
                    continue;
                if (env.TAVRELIN_TEST_REQUESTS)
                    fs.appendFileSync(env.TAVRELIN_TEST_REQUESTS, `${request.method}\n`);
                const send = (reply) => connection.write(`${JSON.stringify(reply)}\n`);
                if (request.method === 'ipc.hello') {
                    const good = request.params && request.params.token === env.TAVRELIN_TOKEN;
                    send(good ? {kind : 'res', id : request.id, ok : true, result : null}
                              : {kind : 'res', id : request.id, ok : false, error : {message : 'bad token'}});
                    continue;
                }
                if (request.method === 'test.never')
                    continue;
                if (request.method === 'test.cut') {
                    // Text cut inside an emoji: JSON.stringify writes the lone half as "\ud83d".
                    send({kind : 'res', id : request.id, ok : true, result : {text : `cut ${'😀'.slice(0, 1)}`}});
                    continue;
                }
                if (request.method === 'test.garbled') {
                    connection.write(`{"kind":"res","id":${JSON.stringify(request.id)},"ok":true,"result":{"a":}}\n`);
                    continue;
                }
                if (request.method === 'test.raw') {
                    // params.text as it is: first as an event, then as the result.
                    connection.write(`{"kind":"event","event":${request.params.text}}\n`);
                    connection.write(
                        `{"kind":"res","id":${JSON.stringify(request.id)},"ok":true,"result":${request.params.text}}\n`);
                    continue;
                }
                if (request.method === 'test.notify')
                    for (const event of request.params.events)
                        connection.write(`${JSON.stringify({kind : 'event', event})}\n`);
                const echo = {
                    kind : 'res',
                    id : request.id,
                    ok : true,
                    result : {method : request.method, params : request.params}
                };
                if (request.method === 'test.delay')
                    setTimeout(() => send(echo), request.params.ms);
                else
                    send(echo);
            }
        });
        connection.on('error', () => {});
    });
    server.listen(socketPath);
}

const plan =
    env.TAVRELIN_TEST_PLAN ? JSON.parse(env.TAVRELIN_TEST_PLAN) : [ {pidfile : true}, {hang : true} ];

for (const step of plan) {
    if ('out' in step)
        fs.writeSync(1, `${step.out}\n`);
    else if ('err' in step)
        fs.writeSync(2, `${step.err}\n`);
    else if ('sleep' in step)
        await new Promise((resolve) => setTimeout(resolve, step.sleep));
    else if ('exit' in step)
        process.exit(step.exit);
    else if ('pidfile' in step)
        writeAtomically(
            path.join(dataDir, 'sidecar.pid'),
            JSON.stringify({pid : process.pid, socketPath : env.TAVRELIN_SOCKET}),
        );
    else if ('listen' in step)
        serve();
    else if ('hang' in step)
        setInterval(() => {}, 1 << 30);
}
