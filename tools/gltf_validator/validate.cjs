// Runs the Khronos glTF validator over the given glTF or glb files, printing one
// line per issue, and exits 1 when any file holds an error (warnings and
// notes are printed but pass). Usage: node validate.cjs FILE...
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const severities = ['error', 'warning', 'info', 'hint'];

async function validate(file) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
        uri: path.basename(file),
        maxIssues: 0,
    });
    for (const message of report.issues.messages) {
        const where = message.pointer !== undefined ? message.pointer : message.offset;
        console.log(`${file}: ${severities[message.severity]} ${message.code} at ${where}: ${message.message}`);
    }
    return report.issues.numErrors;
}

async function main(files) {
    if (files.length === 0) {
        console.error('usage: node validate.cjs FILE...');
        return 2;
    }
    let errors = 0;
    for (const file of files) {
        try {
            errors += await validate(file);
        } catch (error) {
            console.log(`${file}: can not validate: ${error}`);
            errors += 1;
        }
    }
    console.log(`${files.length} file(s), ${errors} error(s)`);
    return errors > 0 ? 1 : 0;
}

main(process.argv.slice(2)).then((code) => process.exit(code));
