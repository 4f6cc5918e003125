package qeb.mag.model;

/** tsyganenko87JNI: the 1987 model through the native method. */
class Tsyganenko87Test extends TiltFieldModelContract {
    @Override
    void field(double[] gsm, double level, double sinTilt, double cosTilt, double[] b) {
        Tsyganenko87.tsyganenko87JNI(gsm, level, sinTilt, cosTilt, b);
    }

    @Override
    double[] workedField() {
        return new double[] {3.266628, -0.624007, -27.207365};
    }
}
