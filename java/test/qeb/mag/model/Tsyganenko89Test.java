package qeb.mag.model;

/** tsyganenko89JNI: the 1989 model through the native method. */
class Tsyganenko89Test extends TiltFieldModelContract {
    @Override
    void field(double[] gsm, double level, double sinTilt, double cosTilt, double[] b) {
        Tsyganenko89.tsyganenko89JNI(gsm, level, sinTilt, cosTilt, b);
    }

    @Override
    double[] workedField() {
        return new double[] {4.341998, -2.041333, -41.836358};
    }
}
